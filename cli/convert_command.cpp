/*
 * Passes one document from the load to the save, so a conversion is whatever the document keeps of
 * the input, and a failed load returns before the output is touched.
 */
#include "cli/convert_command.h"

#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, std::optional<FileFormat> from,
               std::optional<FileFormat> to, StderrMessageSink& messages) {
  ModelDocument& document = DocumentKeptUntilExit();
  if (!LoadDocument(document, input, messages, from)) return kExitFailed;
  return SaveDocument(document, output, messages, to) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
