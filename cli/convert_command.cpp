#include "cli/convert_command.h"

#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, input, messages)) return kExitFailed;
  return SaveDocument(document, output, messages) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
