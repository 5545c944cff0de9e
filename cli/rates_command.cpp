/*
 * Loads one model file and writes its steps' rates as a two-column table. RunRates returns before
 * anything is printed when loading fails, so the output then stays empty.
 */
#include "cli/rates_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/terminal_text.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/step_rates.h"

namespace plexa::cli {

void PrintInitialRates(const Model& model, std::FILE* out) {
  const std::vector<double> rates = InitialRates(model);
  // A name from a file must not drive the terminal, as in "plexa info".
  const bool terminal = ::isatty(::fileno(out)) != 0;
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const std::string_view name = model.steps[s].name;
    // Seventeen significant digits are enough to read the same double back. Off a terminal the
    // name goes out unchanged, for programs that match on it.
    fmt::print(out, "{}\t{:.17g}\n", terminal ? EscapeControlCharacters(name) : std::string(name), rates[s]);
  }
}

int RunRates(const std::string& file, CommandContext& context) {

  ModelDocument document(context.Models());
  if (!LoadDocument(document, file, context.messages)) return 1;
  PrintInitialRates(document.model, context.out);
  return 0;
}

}  // namespace plexa::cli
