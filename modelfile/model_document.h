#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"
#include "modelfile/plot_settings.h"
#include "modelfile/read_cursor.h"
#include "modelfile/simulation_settings.h"
#include "modelfile/task_sections.h"

namespace plexa {

class FileWriter;
class OutputBuffer;
class TextBuffer;

// Everything one model file holds: the kinetic model, the simulation and
// plot settings and the task sections. Load reads a file of any supported
// version; Save always writes the newest layout. Both show their own
// messages, return 1 on success, 0 on failure, and leave in failure why
// they failed.
class ModelDocument {
 public:
  ModelDocument();
  virtual ~ModelDocument();

  ModelDocument(const ModelDocument&) = delete;
  ModelDocument& operator=(const ModelDocument&) = delete;

  // Empties the document and gives every setting its default; the
  // directory becomes the process's current directory. Always returns 1.
  virtual int Reset();

  // Reads the whole file and parses it. A file that cannot be opened fails
  // silently; every other failure shows its messages. A failed load always
  // leaves the document reset.
  virtual int Load(const std::string& filePath);

  // Writes the document to a temporary file beside the target and renames
  // it over the target only once it is complete, so a failed save never
  // destroys the file that was there.
  // A symbolic link stays a link: the file it leads to is replaced. A
  // device, a FIFO or a socket is written directly (save_target.h).
  virtual int Save(const std::string& filePath);

  // Writes the document into an open descriptor (standard output), which
  // stays open; as Save, but with nothing to replace and no directory kept.
  int SaveToDescriptor(int fd);

  // The whole file in the newest layout, as Save writes it.
  void Write(OutputBuffer& out) const;

  // Parses a text buffer prepared as Load prepares it (the file's bytes, an
  // added LF and the terminating NUL). Given the buffer that holds text, the
  // model section gives back the lines it has passed
  // (TextBuffer::ReleaseBefore). Returns 0 or the line where reading stopped
  // (for a model section, the line inside it, while the message names the
  // section's first line).
  ReadResult ParseText(const char* text, TextBuffer* buffer = nullptr);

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
  // Why the last Load or Save failed, in a few words that a front end puts
  // after the file's name: the operating system's reason ("No such file or
  // directory") or where reading stopped ("reading stopped at line 38").
  // Empty after a success.
  std::string failure;

 private:
  bool SaveThrough(FileWriter& writer);
};

}  // namespace plexa
