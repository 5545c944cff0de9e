/*
 * Loads a model for a command and, when that fails with a reason in openFailure, prints the reason
 * with the path.
 */
#include "cli/load_document.h"

#include "app/load_base_file.h"
#include "cli/stderr_message_sink.h"

namespace plexa::cli {

bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages) {
  std::string openFailure;
  if (LoadBaseFile(document, path, openFailure)) return true;
  if (!openFailure.empty()) messages.ShowError("cannot open " + path + ": " + openFailure);
  return false;
}

}  // namespace plexa::cli
