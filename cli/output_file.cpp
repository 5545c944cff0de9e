/*
 * Turns an output path into a writer and the writer's error numbers into messages. WriteOutput
 * runs the steps in their fixed order of open, fill and commit, and stops at the first that fails.
 */
#include "cli/output_file.h"

#include <unistd.h>

#include <cstring>
#include <fmt/format.h>

#include "modelfile/direct_file_writer.h"

namespace plexa::cli {

// The second initialiser reads path_, not the moved-from parameter; this works because path_ is
// declared before writer_ and so is set first.
OutputFile::OutputFile(std::string path)
    : path_(std::move(path)),
      writer_(path_ == "-" ? std::make_unique<DirectFileWriter>(STDOUT_FILENO) : MakeFileWriter(path_)) {}

bool OutputFile::Open() { return writer_->Open(); }

bool OutputFile::Commit() { return writer_->Commit(); }

// Has a cause to report only after Open or Commit returned false.
std::string OutputFile::ErrorMessage() const {
  return fmt::format("cannot write {}: {}", path_, std::strerror(writer_->ErrorNumber()));
}

std::optional<std::string> CheckOutputPath(const std::string& path) {
  if (path == "-") return std::nullopt;
  if (const int error = CheckSaveTarget(path)) return fmt::format("cannot write {}: {}", path, std::strerror(error));
  return std::nullopt;
}

std::optional<std::string> WriteOutput(const std::string& path,
                                       const std::function<std::optional<std::string>(std::FILE*)>& write) {
  OutputFile output(path);
  if (!output.Open()) return output.ErrorMessage();
  if (auto error = write(output.File())) return error;
  if (!output.Commit()) return output.ErrorMessage();
  return std::nullopt;
}

}  // namespace plexa::cli
