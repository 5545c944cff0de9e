/*
 * Conversion is a load and a save of the same in-memory document, with no step in between.
 */
#include "cli/convert_command.h"

#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "modelfile/model_document.h"

namespace plexa::cli {

int RunConvert(const std::string& input, const std::string& output, std::optional<FileFormat> from,
               std::optional<FileFormat> to, CommandContext& context) {
  StderrMessageSink& messages = context.messages;
  ModelDocument& document = DocumentKeptUntilExit(context.Models());
  // LoadDocument has already shown the error, so only the exit code is left to return.
  if (!LoadDocument(document, input, messages, from)) return kExitFailed;
  return SaveDocument(document, output, messages, to) ? kExitSuccess : kExitFailed;
}

}  // namespace plexa::cli
