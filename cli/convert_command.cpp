#include "cli/convert_command.h"

#include "cli/load_document.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, input, messages)) return 1;
  return document.Save(output) ? 0 : 1;
}

}  // namespace plexa::cli
