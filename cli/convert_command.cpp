#include "cli/convert_command.h"

#include "cli/exit_codes.h"
#include "cli/load_document.h"
#include "cli/standard_streams.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, InputPath(input), messages)) return kExitFailed;
  return SaveDocument(document, output) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
