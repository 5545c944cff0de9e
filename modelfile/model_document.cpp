#include "modelfile/model_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/registry_defaults.h"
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

void ShowFileError(FileErrorCause cause, const char* consequence) {
  std::string text;
  FileErrorText(static_cast<int>(cause), text);
  Messages().Show(Severity::Warning, text + consequence);
}

// strerror's text of errorNumber; a failure without one is "input/output
// error", the reason a stream gives for a write it could not complete.
std::string SystemReason(int errorNumber) { return std::strerror(errorNumber != 0 ? errorNumber : EIO); }

// Shows why a save failed and keeps the reason for the front end; returns
// false. The causes know no file-size limit, so a save that reaches one
// says so after the cause text.
bool SaveFailed(FileErrorCause cause, int errorNumber, std::string& failure) {
  ShowFileError(cause, errorNumber == EFBIG ? "\nThe file-size limit was reached.\nThe file could not be saved."
                                            : "\nThe file could not be saved.");
  failure = errorNumber == EFBIG ? "the file-size limit was reached" : SystemReason(errorNumber);
  return false;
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

ModelDocument::ModelDocument() {
  settings.Reset(ProcessDefaults());
  tasks.Reset();
}

ModelDocument::~ModelDocument() = default;

int ModelDocument::Reset() {
  model.ResetToEmpty();
  settings.Reset(ProcessDefaults());
  plot.Reset();
  tasks.Reset();
  path.clear();
  directory = CurrentDirectory();
  failure.clear();
  return 1;
}

int ModelDocument::Load(const std::string& filePath) {
  Reset();
  TextBuffer text;
  FileErrorCause cause = FileErrorCause::none;
  int errorNumber = 0;
  switch (ReadWholeFile(filePath, text, cause, errorNumber)) {
    case ReadOutcome::NotOpened:
      failure = SystemReason(errorNumber);
      return 0;
    case ReadOutcome::Failed:
      ShowFileError(cause, "\nThe file could not be opened.");
      failure = cause == FileErrorCause::endOfFile ? "the file ended early" : SystemReason(errorNumber);
      return 0;
    case ReadOutcome::Read:
      break;
  }
  if (const ReadResult stopped = ParseText(text.Text(), &text)) {
    Reset();
    failure = fmt::format("reading stopped at line {}", stopped);
    return 0;
  }
  path = filePath;
  directory = DirectoryOf(filePath);
  return 1;
}

int ModelDocument::Save(const std::string& filePath) {
  const std::unique_ptr<FileWriter> writer = MakeFileWriter(filePath);
  if (!SaveThrough(*writer)) return 0;
  directory = DirectoryOf(filePath);
  return 1;
}

int ModelDocument::SaveToDescriptor(int fd) {
  DirectFileWriter writer(fd);
  return SaveThrough(writer) ? 1 : 0;
}

bool ModelDocument::SaveThrough(FileWriter& writer) {
  failure.clear();
  if (!writer.Open()) return SaveFailed(writer.Cause(), writer.ErrorNumber(), failure);
  OutputBuffer out(writer.File());
  Write(out);
  if (!out.Flush()) return SaveFailed(out.Cause(), out.ErrorNumber(), failure);
  if (!writer.Commit()) return SaveFailed(writer.Cause(), writer.ErrorNumber(), failure);
  return true;
}

void ModelDocument::Write(OutputBuffer& out) const {
  WriteVersionLine(out);
  settings.Write(out);
  WriteModelSection(out, model);
  plot.Write(out);
  tasks.Write(out);
}

ReadResult ModelDocument::ParseText(const char* text, TextBuffer* buffer) {
  ReadCursor cursor{text, 1};
  RecordReader versionLine(cursor);
  int32_t major = 0;
  int32_t fraction = 0;
  if (!versionLine.Scan("Version=%d.%d\n", major, fraction)) return ErrorInLine(versionLine.FailedAt());
  versionLine.Finish(cursor);
  // Out-of-range versions only need to compare as newer or older.
  const int64_t version = int64_t{major} * 100000 + fraction;
  fileVersion = static_cast<int32_t>(std::clamp<int64_t>(version, INT32_MIN, INT32_MAX));
  if (fileVersion > kProgramFileVersion) {
    Messages().Show(Severity::Note,
                    "WARNING:\nThis file was written with a newer version of ZYMRA.\nThis read operation may fail.");
  }

  if (ReadResult failed = settings.Read(cursor, fileVersion, ProcessDefaults())) return ErrorInLine(failed);
  // A failure inside the model section names the section's first line.
  const int32_t titleLine = cursor.line;
  if (const ReadResult failed = ReadModelSection(cursor, model, fileVersion <= kOldModelLayoutUpTo, buffer)) {
    ErrorInLine(titleLine);
    return failed;
  }
  if (ReadResult failed = plot.Read(cursor)) return ErrorInLine(failed);
  return tasks.Read(cursor, fileVersion);
}

}  // namespace plexa
