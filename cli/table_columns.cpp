/*
 * Chooses table columns by name or shell pattern and reads their values. SelectColumns tries the
 * metabolite names first, and builds the other titles with OtherColumns for patterns still without
 * a match. A chosen column holds indices into the model and not a value, so ColumnValue has to get
 * the model that the columns were chosen from. It reads volumes and parameters from that model
 * when called, and works out concentrations, amounts and rates from the amounts passed in.
 */
#include "cli/table_columns.h"

#include <fnmatch.h>
#include <fmt/format.h>

#include <map>
#include <set>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "simulation/step_rates.h"

namespace plexa::cli {
namespace {

// The pattern has to match the whole title: J(*) takes J(v1), but J alone does not.
bool Matches(const std::string& pattern, const std::string& title) {
  return ::fnmatch(pattern.c_str(), title.c_str(), 0) == 0;
}

// A value named alike in every step that has it, and whether they agree.
struct SharedParameter {
  int32_t step;
  int32_t parameter;
  double value;
  bool agrees;
};

// Every column other than a metabolite's, in the model's order.
std::vector<TableColumn> OtherColumns(const Model& model) {
  std::vector<TableColumn> columns;
  for (int32_t c = 0; c < model.compartmentCount; ++c) {
    columns.push_back({TableColumn::Kind::Volume, c, -1, fmt::format("V({})", model.compartments[c].name.view())});
  }
  std::map<std::string, SharedParameter> shared;
  std::vector<std::string> sharedOrder;
  for (int32_t s = 0; s < model.stepCount; ++s) {
    const Step& step = model.steps[s];
    columns.push_back({TableColumn::Kind::Flux, s, -1, fmt::format("J({})", step.name.view())});
    if (step.kineticType == nullptr) continue;
    const std::vector<std::string>& names = step.kineticType->parameterNames;
    for (int32_t p = 0; p < step.ParameterCount() && p < static_cast<int32_t>(names.size()); ++p) {
      columns.push_back({TableColumn::Kind::Parameter, s, p, fmt::format("{}({})", step.name.view(), names[p])});
      // emplace keeps the first step's entry when the name is known, so later steps are compared
      // with that first value: 1 in step 0 and 2 in step 3 clear agrees, and the bare name is then
      // no column.
      const auto [found, added] = shared.emplace(names[p], SharedParameter{s, p, step.parameters[p], true});
      if (added) sharedOrder.push_back(names[p]);
      if (!added && found->second.value != step.parameters[p]) found->second.agrees = false;
    }
  }
  // sharedOrder holds the names as they first appeared; walking the map would sort them
  // alphabetically.
  for (const std::string& name : sharedOrder) {
    const SharedParameter& value = shared.at(name);
    if (value.agrees) columns.push_back({TableColumn::Kind::Parameter, value.step, value.parameter, name});
  }
  return columns;
}

}  // namespace

std::optional<std::string> SelectColumns(const Model& model, const std::vector<std::string>& patterns, bool amounts,
                                         std::vector<TableColumn>& chosen) {
  chosen.clear();
  const TableColumn::Kind kind = amounts ? TableColumn::Kind::Amount : TableColumn::Kind::Concentration;
  std::vector<bool> matched(patterns.size(), false);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    bool take = patterns.empty();
    // The loop goes on after a match, so that all patterns fitting this metabolite are marked and
    // skip the second pass.
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      if (!Matches(patterns[p], std::string(model.metabolites[m].name.view()))) continue;
      matched[p] = true;
      take = true;
    }
    if (take) chosen.push_back({kind, m, -1, std::string(model.metabolites[m].name.view())});
  }
  std::vector<TableColumn> others;
  std::set<std::string> taken;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (matched[p]) continue;
    if (others.empty()) others = OtherColumns(model);
    for (const TableColumn& column : others) {
      if (!Matches(patterns[p], column.title)) continue;
      // Marked before the check for duplicates: a pattern whose columns were all chosen earlier is
      // not an error.
      matched[p] = true;
      if (taken.insert(column.title).second) chosen.push_back(column);
    }
    if (!matched[p]) {
      return "nothing matches '" + patterns[p] +
             "': a column is a metabolite, V(COMPARTMENT), J(STEP), STEP(PARAMETER) or a parameter named alike in "
             "every step that has it";
    }
  }
  return std::nullopt;
}

int32_t AmountPosition(const Model& model, int32_t m) {
  return model.stepCount == 0 || model.rowPosition.empty() ? m : model.rowPosition[m];
}

double ColumnValue(const Model& model, const TableColumn& column, const std::vector<double>& amounts) {
  switch (column.kind) {
    case TableColumn::Kind::Concentration: {
      const Metabolite& record = model.metabolites[column.index];
      // The amount is looked up by row position, but the metabolite's record, and through it the
      // compartment, by metabolite index.
      return amounts[AmountPosition(model, column.index)] / model.compartments[record.compartment].volume;
    }
    case TableColumn::Kind::Amount:
      return amounts[AmountPosition(model, column.index)];
    case TableColumn::Kind::Volume:
      return model.compartments[column.index].volume;
    case TableColumn::Kind::Parameter:
      return model.steps[column.index].parameters[column.parameter];
    case TableColumn::Kind::Flux:
      return static_cast<double>(StepRate(model, amounts.data(), column.index));
  }
  return 0;
}

}  // namespace plexa::cli
