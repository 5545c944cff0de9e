#include "modelfile/model_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "modelfile/direct_file_writer.h"
#include "modelfile/file_io.h"
#include "modelfile/file_versions.h"
#include "modelfile/model_records.h"
#include "modelfile/output_buffer.h"
#include "modelfile/parse_errors.h"
#include "modelfile/record_reader.h"
#include "modelfile/text_buffer.h"

namespace plexa {
namespace {

void ShowFileError(MessageSink& messages, FileErrorCause cause, const char* consequence) {
  std::string text;
  FileErrorText(static_cast<int>(cause), text);
  messages.Show(Severity::Warning, text + consequence);
}

// strerror's text of errorNumber; a failure without one is "input/output
// error", the reason a stream gives for a write it could not complete.
std::string SystemReason(int errorNumber) { return std::strerror(errorNumber != 0 ? errorNumber : EIO); }

// Shows why a save failed and returns the reason for the front end. The
// causes know no file-size limit, so a save that reaches one says so after
// the cause text.
Status SaveFailed(MessageSink& messages, FileErrorCause cause, int errorNumber) {
  ShowFileError(messages, cause,
                errorNumber == EFBIG ? "\nThe file-size limit was reached.\nThe file could not be saved."
                                     : "\nThe file could not be saved.");
  return Status::Failure(errorNumber == EFBIG ? "the file-size limit was reached" : SystemReason(errorNumber));
}

// The path up to and including its last separator; empty without one.
std::string DirectoryOf(const std::string& filePath) {
  const std::size_t slash = filePath.rfind('/');
  return slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string("./") : current.string();
}

// The version this writer's layout belongs to: Version=3.21301.
void WriteVersionLine(OutputBuffer& out) {
  out.Text(fmt::format("Version={}.{:05d}\n", kProgramFileVersion / 100000, kProgramFileVersion % 100000));
}

}  // namespace

ModelDocument::ModelDocument(const ModelContext& context) : context_(context) {
  settings.Reset(context_.defaults);
  tasks.Reset();
}

ModelDocument::~ModelDocument() = default;

int ModelDocument::Reset() {
  model.ResetToEmpty();
  settings.Reset(context_.defaults);
  plot.Reset();
  tasks.Reset();
  path.clear();
  directory = CurrentDirectory();
  return 1;
}

int ModelDocument::Load(const std::string& filePath) { return LoadFile(filePath).ok() ? 1 : 0; }

int ModelDocument::Save(const std::string& filePath) { return SaveFile(filePath).ok() ? 1 : 0; }

Status ModelDocument::LoadFile(const std::string& filePath) { return LoadFile(filePath, context_); }

Status ModelDocument::LoadFile(const std::string& filePath, const ModelContext& context) {
  Reset();
  TextBuffer text;
  FileErrorCause cause = FileErrorCause::none;
  int errorNumber = 0;
  switch (ReadWholeFile(filePath, text, cause, errorNumber)) {
    case ReadOutcome::NotOpened:
      return Status::Failure(SystemReason(errorNumber), filePath);
    case ReadOutcome::Failed:
      ShowFileError(context.messages, cause, "\nThe file could not be opened.");
      return Status::Failure(cause == FileErrorCause::endOfFile ? "the file ended early" : SystemReason(errorNumber),
                             filePath);
    case ReadOutcome::Read:
      break;
  }
  // The user-defined types the file stores go again when the load fails,
  // so that a corrected file can define them anew.
  const std::vector<std::string> storedTypes = context.kineticTypes.Names();
  if (const Status parsed = ParseText(text.Text(), &text, context); !parsed.ok()) {
    Reset();
    context.kineticTypes.KeepOnly(storedTypes);
    return Status::Failure(parsed.message(), filePath, parsed.line());
  }
  path = filePath;
  directory = DirectoryOf(filePath);
  return {};
}

Status ModelDocument::SaveFile(const std::string& filePath) { return SaveFile(filePath, context_.messages); }

Status ModelDocument::SaveFile(const std::string& filePath, MessageSink& messages) {
  const std::unique_ptr<FileWriter> writer = MakeFileWriter(filePath);
  Status saved = SaveThrough(*writer, messages);
  if (!saved.ok()) return Status::Failure(saved.message(), filePath);
  directory = DirectoryOf(filePath);
  return saved;
}

Status ModelDocument::SaveToDescriptor(int fd) {
  DirectFileWriter writer(fd);
  return SaveThrough(writer, context_.messages);
}

Status ModelDocument::SaveThrough(FileWriter& writer, MessageSink& messages) {
  // Checked before the writer opens, so that nothing is written.
  if (!model.rules.Empty()) {
    return Status::Failure("the model file cannot express " + RuleTitles(model) + "; save the model as SBML");
  }
  if (!writer.Open()) return SaveFailed(messages, writer.Cause(), writer.ErrorNumber());
  OutputBuffer out(writer.File());
  Write(out);
  if (!out.Flush()) return SaveFailed(messages, out.Cause(), out.ErrorNumber());
  if (!writer.Commit()) return SaveFailed(messages, writer.Cause(), writer.ErrorNumber());
  return {};
}

void ModelDocument::Write(OutputBuffer& out) const {
  WriteVersionLine(out);
  settings.Write(out);
  WriteModelSection(out, model);
  plot.Write(out);
  tasks.Write(out);
}

Status ModelDocument::ParseText(const char* text, TextBuffer* buffer) { return ParseText(text, buffer, context_); }

// Reading stops at a line number, which becomes the status here.
Status ModelDocument::ParseText(const char* text, TextBuffer* buffer, const ModelContext& context) {
  ReadCursor cursor{text, 1, &context};
  const ReadResult stopped = ParseSections(cursor, buffer);
  if (stopped == 0) return {};
  return Status::Failure(fmt::format("reading stopped at line {}", stopped), {}, stopped);
}

ReadResult ModelDocument::ParseSections(ReadCursor& cursor, TextBuffer* buffer) {
  MessageSink& messages = ContextOf(cursor).messages;
  RecordReader versionLine(cursor);
  int32_t major = 0;
  int32_t fraction = 0;
  if (!versionLine.Scan("Version=%d.%d\n", major, fraction)) return ErrorInLine(versionLine.FailedAt(), messages);
  versionLine.Finish(cursor);
  // Out-of-range versions only need to compare as newer or older.
  const int64_t version = int64_t{major} * 100000 + fraction;
  fileVersion = static_cast<int32_t>(std::clamp<int64_t>(version, INT32_MIN, INT32_MAX));
  if (fileVersion > kProgramFileVersion) {
    messages.Show(Severity::Note,
                  "WARNING:\nThis file was written with a newer version of ZYMRA.\nThis read operation may fail.");
  }

  if (ReadResult failed = settings.Read(cursor, fileVersion, ContextOf(cursor).defaults)) {
    return ErrorInLine(failed, messages);
  }
  // A failure inside the model section names the section's first line.
  const int32_t titleLine = cursor.line;
  if (const ReadResult failed = ReadModelSection(cursor, model, fileVersion <= kOldModelLayoutUpTo, buffer)) {
    ErrorInLine(titleLine, messages);
    return failed;
  }
  if (ReadResult failed = plot.Read(cursor)) return ErrorInLine(failed, messages);
  return tasks.Read(cursor, fileVersion);
}

}  // namespace plexa
