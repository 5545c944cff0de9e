/*
 * Loads a model and prints the rate of each step at its initial state to standard output, without
 * running a simulation.
 */
#include "cli/rates_command.h"

#include <fmt/format.h>

#include "cli/document_files.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/step_rates.h"

namespace plexa::cli {

void PrintInitialRates(const Model& model, std::FILE* out) {
  const std::vector<double> rates = InitialRates(model);
  // Seventeen significant digits let a reader get back exactly the same double.
  for (int32_t s = 0; s < model.stepCount; ++s) fmt::print(out, "{}\t{:.17g}\n", model.steps[s].name, rates[s]);
}

int RunRates(const std::string& file, StderrMessageSink& messages) {
  ModelDocument document;
  if (!LoadDocument(document, file, messages)) return 1;
  PrintInitialRates(document.model, stdout);
  return 0;
}

}  // namespace plexa::cli
