#include "cli/convert_command.h"

#include "cli/document_files.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, input, messages)) return 1;
  return SaveDocument(document, output, messages) ? 0 : 1;
}

}  // namespace plexa::cli
