#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"
#include "model/model_context.h"
#include "model/status.h"
#include "modelfile/plot_settings.h"
#include "modelfile/read_cursor.h"
#include "modelfile/simulation_settings.h"
#include "modelfile/task_sections.h"

namespace plexa {

class FileWriter;
class OutputBuffer;
class TextBuffer;

// Everything one model file holds: the kinetic model, the simulation and
// plot settings and the task sections. LoadFile reads a file of any
// supported version; SaveFile always writes the newest layout. Both show
// their own messages through the context's sink and return why they failed;
// Load and Save are the same as 1 for success and 0 for failure.
class ModelDocument {
 public:
  // The context (its sink, its kinetic types and its defaults) is the one
  // every read of this document uses unless a read is given another; the
  // front end that owns it keeps it alive as long as the document.
  explicit ModelDocument(const ModelContext& context);
  virtual ~ModelDocument();

  ModelDocument(const ModelDocument&) = delete;
  ModelDocument& operator=(const ModelDocument&) = delete;

  // Empties the document and gives every setting its default; the
  // directory becomes the process's current directory. Always returns 1.
  virtual int Reset();

  // Reads the whole file and parses it. A file that cannot be opened fails
  // silently; every other failure shows its messages. A failed load always
  // leaves the document reset and the kinetic types as they were. The status names the file, and the line
  // where reading stopped.
  Status LoadFile(const std::string& filePath);
  // The same with the messages, the types and the defaults of context.
  Status LoadFile(const std::string& filePath, const ModelContext& context);

  // Writes the document to a temporary file beside the target and renames
  // it over the target only once it is complete, so a failed save never
  // destroys the file that was there.
  // A symbolic link stays a link: the file it leads to is replaced. A
  // device, a FIFO or a socket is written directly (save_target.h). A
  // model with rules (Model::rules) is refused before anything is written:
  // the file cannot hold them.
  Status SaveFile(const std::string& filePath);
  // The same with the messages going to messages.
  Status SaveFile(const std::string& filePath, MessageSink& messages);

  // LoadFile and SaveFile as 1 for success and 0 for failure.
  virtual int Load(const std::string& filePath);
  virtual int Save(const std::string& filePath);

  // Writes the document into an open descriptor (standard output), which
  // stays open; as SaveFile, but with nothing to replace and no directory
  // kept.
  Status SaveToDescriptor(int fd);

  // The whole file in the newest layout, as Save writes it.
  void Write(OutputBuffer& out) const;

  // Parses a text buffer prepared as Load prepares it (the file's bytes, an
  // added LF and the terminating NUL). Given the buffer that holds text, the
  // model section gives back the lines it has passed
  // (TextBuffer::ReleaseBefore). A failure carries the line where reading
  // stopped (for a model section, the line inside it, while the message
  // names the section's first line).
  Status ParseText(const char* text, TextBuffer* buffer = nullptr);
  Status ParseText(const char* text, TextBuffer* buffer, const ModelContext& context);

  const ModelContext& Context() const { return context_; }

  Model model;
  SimulationSettings settings;
  PlotSettings plot;
  TaskSections tasks;
  // The file last loaded successfully; empty after Reset.
  std::string path;
  // The directory of the file last loaded or saved, with its trailing
  // separator; the current directory after Reset.
  std::string directory;
  // The version number of the file being read: 321301 for "3.21301".
  int32_t fileVersion = 0;

 private:
  Status SaveThrough(FileWriter& writer, MessageSink& messages);
  ReadResult ParseSections(ReadCursor& cursor, TextBuffer* buffer);

  ModelContext context_;
};

}  // namespace plexa
