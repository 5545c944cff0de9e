/*
 * Prints a loaded model as readable text or as one JSON object. RunInfo loads the document and
 * PrintModelInfo picks the form; both forms go through compartments, metabolites, moieties and
 * steps, then rules if there are some, and end with the scatter labels. The two are written
 * separately, so a new field has to be added to each.
 */
#include "cli/info_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/heterogeneity_entries.h"
#include "cli/command_context.h"
#include "cli/document_files.h"
#include "cli/exit_codes.h"
#include "cli/json_number.h"
#include "cli/terminal_text.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/step_rates.h"

namespace plexa::cli {
namespace {

// A value without a case here is shown by its number, such as "type 7", so the listing goes on
// instead of failing.
std::string TypeName(MetaboliteType type) {
  switch (type) {
    case MetaboliteType::Fixed:
      return "fixed";
    case MetaboliteType::Internal:
      return "internal";
    case MetaboliteType::Dependent:
      return "dependent";
    case MetaboliteType::Moiety:
      return "moiety";
    default:
      return fmt::format("type {}", static_cast<int16_t>(type));
  }
}

// The index is checked because it may point at no compartment: with 2 compartments, 0 and 1 give
// names while -1 and 2 give "?". The view refers to the model's own string and holds only while
// the model is unchanged.
std::string_view CompartmentName(const Model& model, const Metabolite& metabolite) {
  const bool valid = metabolite.compartment >= 0 && metabolite.compartment < model.compartmentCount;
  if (!valid) return "?";
  return model.compartments[metabolite.compartment].name;
}

std::string Statistics(const Model& model) {
  return fmt::format("{} metabolites, {} steps, {} compartments", model.metaboliteCount, model.stepCount,
                     model.compartmentCount);
}

// Prints the texts of the file as they are, or escaped for a terminal.
class TextPrinter {
 public:
  // The stream is borrowed and is not closed here.
  TextPrinter(std::FILE* out, bool escape) : out_(out), escape_(escape) {}

  // Control characters in a name could move the cursor or change colours on a terminal. Both
  // branches return a new string, so the result does not depend on the text passed in.
  std::string operator()(std::string_view text) const {
    return escape_ ? EscapeControlCharacters(text) : std::string(text);
  }
  std::FILE* out() const { return out_; }

 private:
  std::FILE* out_;
  bool escape_;
};

// Only a model that has rules (from SBML) gets these sections.
void PrintRules(const Model& model, const TextPrinter& shown) {
  if (model.rules.Empty()) return;
  std::FILE* out = shown.out();
  // This heading is left out when there are no parameters, while "rules:" below is printed
  // whenever the function gets past its first test.
  if (!model.rules.parameters.empty()) fmt::print(out, "parameters:\n");
  for (const ModelParameter& parameter : model.rules.parameters) {
    fmt::print(out, "  {}  value {}{}\n", shown(parameter.id), parameter.value, parameter.constant ? "  constant" : "");
  }
  fmt::print(out, "rules:\n");
  for (const Rule& rule : model.rules.rules) fmt::print(out, "  {}\n", shown(RuleLine(model, rule)));
}

void PrintText(const Model& model, const TextPrinter& shown) {
  std::FILE* out = shown.out();
  fmt::print(out, "{}\ntitle: {}\n", Statistics(model), shown(model.title));
  fmt::print(out, "compartments:\n");
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    fmt::print(out, "  {}  volume {}\n", shown(model.compartments[c].name), model.compartments[c].volume);
  }
  fmt::print(out, "metabolites:\n");
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    fmt::print(out, "  {}  concentration {}  {}  in {}\n", shown(metabolite.name), metabolite.concentration,
               TypeName(metabolite.type), shown(CompartmentName(model, metabolite)));
  }
  fmt::print(out, "moieties:\n");
  for (int32_t m = 0; m < model.moietyCount; ++m) {
    fmt::print(out, "  {}  total {}\n", shown(model.moieties[m].name), model.moieties[m].concentration);
  }
  fmt::print(out, "steps:\n");
  // The rates are computed once for the whole model and then read by step index, so the vector
  // must stay in step order.
  const std::vector<double> rates = InitialRates(model);
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const Step& step = model.steps[s];
    // 17 significant digits are enough to read a double back exactly, but they show 0.1 as
    // 0.10000000000000001. The plain {} used for the other numbers prints the shortest form that
    // reads back, 0.1.
    fmt::print(out, "  {}  {}  [{}]  rate {:.17g}\n", shown(step.name), shown(model.Equation(s)),
               shown(step.kineticTypeName.str()), rates[s]);
  }
  PrintRules(model, shown);
  fmt::print(out, "scatter labels (build --scatter LABEL=...):\n");
  for (const std::string& label : ListHeterogeneityLabels(model)) fmt::print(out, "  {}\n", shown(label));
}

void PrintJson(const Model& model, std::FILE* out) {
  // ordered_json keeps the keys in the order they are added here; the plain json type would sort
  // them by name.
  nlohmann::ordered_json info;
  info["statistics"] = {{"metabolites", model.metaboliteCount},
                        {"steps", model.stepCount},
                        {"compartments", model.compartmentCount}};
  info["title"] = model.title;
  // Setting an array first makes a model without compartments print [] instead of leaving the key
  // out. The lists below do the same.
  info["compartments"] = nlohmann::ordered_json::array();
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    info["compartments"].push_back(
        {{"name", model.compartments[c].name}, {"volume", JsonNumber(model.compartments[c].volume)}});
  }
  info["metabolites"] = nlohmann::ordered_json::array();
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    // The library turns a braced list of pairs that each start with a string into an object, so
    // each entry here must stay a name and a value.
    info["metabolites"].push_back({{"name", metabolite.name},
                                   {"concentration", JsonNumber(metabolite.concentration)},
                                   {"type", TypeName(metabolite.type)},
                                   {"compartment", CompartmentName(model, metabolite)}});
  }
  info["moieties"] = nlohmann::ordered_json::array();
  for (int32_t m = 0; m < model.moietyCount; ++m) {
    info["moieties"].push_back(
        {{"name", model.moieties[m].name}, {"total", JsonNumber(model.moieties[m].concentration)}});
  }
  info["steps"] = nlohmann::ordered_json::array();
  const std::vector<double> rates = InitialRates(model);
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const Step& step = model.steps[s];
    info["steps"].push_back({{"name", step.name},
                             {"equation", model.Equation(s)},
                             {"kineticType", step.kineticTypeName.str()},
                             {"initialRate", JsonNumber(rates[s])}});
  }
  // Without rules both keys are missing, not empty, so a reader of the output has to test for
  // them. scatterLabels is written in either case.
  if (!model.rules.Empty()) {
    info["parameters"] = nlohmann::ordered_json::array();
    for (const ModelParameter& parameter : model.rules.parameters) {
      info["parameters"].push_back(
          {{"id", parameter.id}, {"value", JsonNumber(parameter.value)}, {"constant", parameter.constant}});
    }
    info["rules"] = nlohmann::ordered_json::array();
    for (const Rule& rule : model.rules.rules) info["rules"].push_back(RuleLine(model, rule));
  }
  info["scatterLabels"] = ListHeterogeneityLabels(model);
  // Names come from the file as single bytes; invalid UTF-8 is replaced
  // rather than aborting the output. JSON escapes control characters.
  const std::string text = info.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  fmt::print(out, "{}\n", text);
}

}  // namespace

void PrintModelInfo(const ModelDocument& document, bool json, std::FILE* out) {
  if (json) {
    PrintJson(document.model, out);
  } else {
    // The test is made on the stream that is written to, so output sent to a file or a pipe keeps
    // the names byte for byte.
    PrintText(document.model, TextPrinter(out, ::isatty(::fileno(out)) != 0));
  }
}

int RunInfo(const std::string& file, bool json, CommandContext& context) {

  // No format is passed on, so LoadDocument goes by the file's extension.
  ModelDocument document(context.Models());
  if (!LoadDocument(document, file, context.messages)) return kExitFailed;
  PrintModelInfo(document, json, context.out);
  return kExitSuccess;
}

}  // namespace plexa::cli
