/*
 * Wraps loading and saving so that the commands get a plain true or false, with the failure
 * already reported from the document's own failure text.
 */
#include "cli/document_files.h"

#include "cli/standard_streams.h"
#include "cli/stderr_message_sink.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format) {
  // The extension is taken from the path as the user typed it, not from what InputPath makes of
  // it.
  if (LoadInFormat(document, InputPath(path), format.value_or(FileFormatOf(path)))) return true;
  messages.ShowError("cannot load " + ShownInputName(path) + ": " + document.failure);
  return false;
}

bool SaveDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages,
                  std::optional<FileFormat> format) {
  if (SaveToPathOrStandardOutput(document, path, format.value_or(FileFormatOf(path)))) return true;
  messages.ShowError("cannot save " + ShownOutputName(path) + ": " + document.failure);
  return false;
}

ModelDocument& DocumentKeptUntilExit() { return *new ModelDocument; }

}  // namespace plexa::cli
