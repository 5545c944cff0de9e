#pragma once

#include <optional>
#include <string>

#include "app/file_formats.h"

namespace plexa {
class ModelDocument;
struct ModelContext;
}

namespace plexa::cli {

class StderrMessageSink;

// ModelDocument::Load and Save in the given format, or else in the format
// of the path's extension (a model file for "-"), each ending a failure with
// one error line that names the file and the cause, after the document's
// own messages. "-" as the path reads standard input, or writes standard
// output.
bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format = std::nullopt);
bool SaveDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format = std::nullopt);

// A new document that is never destroyed. A command's document can hold
// gigabytes in millions of small records, and the process ends right after
// the command: the system takes the memory back at once, while destroying
// the records one by one would take a noticeable part of the run.
ModelDocument& DocumentKeptUntilExit(const ModelContext& context);

}  // namespace plexa::cli
