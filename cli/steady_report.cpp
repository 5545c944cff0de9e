/*
 * Turns a finished steady-state result into a value table, a text report or a JSON object.
 * SteadyReport refers to its model, outcome and columns by reference, so these have to outlive the
 * calls. The table and the JSON values both read a column through ColumnValue, while the text
 * report leaves the columns out. Steps are named by their index in the model, but metabolites in
 * the control data by row position, through PositionName.
 */
#include "cli/steady_report.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/json_number.h"
#include "model/model.h"

namespace plexa::cli {
namespace {

// Rightmost eigenvalues shown in the text report; JSON has all.
constexpr std::size_t kEigenvaluesShown = 10;

// With no amounts, a concentration comes from the metabolite's own record and a step rate is NaN,
// which the table prints as nan.
double ColumnValue(const SteadyReport& report, const ModelQuantity& column) {
  // A model without steps was never analysed: its state is its initial one.
  if (report.outcome.amounts.empty()) {
    if (column.kind == ModelQuantity::Kind::Concentration) return report.model.metabolites[column.index].concentration;
    if (column.kind == ModelQuantity::Kind::StepRate) return std::nan("");
  }
  return ValueAtState(report.model, column, report.outcome.amounts.data(), 0);
}

// p is a position in the row order, not a metabolite index; rowOrder translates it. With rowOrder
// {2, 0, 1}, position 0 names metabolite 2.
std::string PositionName(const Model& model, std::size_t p) {
  return std::string(model.metabolites[model.rowOrder[p]].name.view());
}

std::string StepName(const Model& model, std::size_t s) { return std::string(model.steps[s].name.view()); }

// The sign is written apart from the size of the imaginary part, so -0.5-2i comes out as "-0.5 -
// 2i" and not "-0.5 + -2i". An imaginary part of exactly 0 leaves a plain number.
std::string EigenvalueText(std::complex<double> value) {
  if (value.imag() == 0) return fmt::format("{:.6g}", value.real());
  return fmt::format("{:.6g} {} {:.6g}i", value.real(), value.imag() < 0 ? '-' : '+', std::fabs(value.imag()));
}

// rows x columns, row-major, under a line of the column names.
void PrintMatrix(const char* title, const std::vector<double>& values, std::size_t rows, std::size_t columns,
                 const auto& rowName, const auto& columnName, std::FILE* out) {
  fmt::print(out, "{}:\n ", title);
  for (std::size_t c = 0; c < columns; ++c) fmt::print(out, "\t{}", columnName(c));
  fmt::print(out, "\n");
  for (std::size_t r = 0; r < rows; ++r) {
    fmt::print(out, "  {}", rowName(r));
    // Entry (r, c) is at r * columns + c: with 2 columns, row 1, column 0 is values[2]. values has
    // to hold rows * columns entries.
    for (std::size_t c = 0; c < columns; ++c) fmt::print(out, "\t{:.6g}", values[r * columns + c]);
    fmt::print(out, "\n");
  }
}

// Takes the same row-major layout as PrintMatrix. ordered_json keeps the order of insertion, where
// plain json would sort the names.
nlohmann::ordered_json MatrixJson(const std::vector<double>& values, std::size_t rows, std::size_t columns,
                                  const auto& rowName, const auto& columnName) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (std::size_t r = 0; r < rows; ++r) {
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (std::size_t c = 0; c < columns; ++c) row[columnName(c)] = JsonNumber(values[r * columns + c]);
    json[rowName(r)] = std::move(row);
  }
  return json;
}

// An oscillatory state with the verdict "stable" reads "stable (damped oscillations)"; another
// verdict gets ", oscillatory" appended. nearZeroOnly adds how many eigenvalues the verdict rests
// on.
std::string Verdict(const Stability& stability) {
  std::string verdict = stability.verdict;
  if (stability.oscillatory) verdict += stability.verdict == "stable" ? " (damped oscillations)" : ", oscillatory";
  if (stability.nearZeroOnly) {
    verdict += fmt::format(" (from the {} eigenvalues nearest 0)", stability.eigenvalues.size());
  }
  return verdict;
}

}  // namespace

bool WriteSteadyTable(const SteadyReport& report, const TableLayout& layout, int columnWidth, std::FILE* out) {
  // Padding needs a blank separator and a positive width. The width is a minimum, so a longer text
  // is kept whole, and quotes count towards it: a quoted A at width 8 gets five blanks before it.
  const auto field = [&](const std::string& text) {
    if (layout.separator != ' ' || columnWidth <= 0) return text;
    return fmt::format("{:>{}}", text, columnWidth);
  };
  std::string text;
  if (layout.titles) {
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
      if (c > 0) text += layout.separator;
      const std::string& title = report.columns[c].title;
      text += field(layout.quotes ? "\"" + title + "\"" : title);
    }
    text += '\n';
  }
  for (std::size_t c = 0; c < report.columns.size(); ++c) {
    if (c > 0) text += layout.separator;
    text += field(fmt::format("{}", ColumnValue(report, report.columns[c])));
  }
  text += '\n';
  // The flush brings out a buffered write error, such as a full disk; without it, fwrite could
  // report success for text that never reached the file.
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

void PrintSteadyReport(const SteadyReport& report, std::FILE* out) {
  const SteadyStateOutcome& outcome = report.outcome;
  if (report.model.stepCount <= 0) {
    fmt::print(out, "the model has no steps: its initial state is steady\n");
    return;
  }
  fmt::print(out, "steady state found by {} ({} {}), residual {:.3g}\n", outcome.method, outcome.iterations,
             outcome.method == "integration" ? "internal steps" : "iterations", outcome.residual);
  const Model& model = report.model;
  if (report.stability) {
    const Stability& stability = *report.stability;
    fmt::print(out, "stability: {}\n", Verdict(stability));
    if (!stability.eigenvalues.empty()) {
      fmt::print(out, "rightmost eigenvalues:");
      // The first ten are printed under the title "rightmost", so the eigenvalues have to arrive
      // sorted by falling real part.
      for (std::size_t i = 0; i < std::min(kEigenvaluesShown, stability.eigenvalues.size()); ++i) {
        fmt::print(out, "{} {}", i == 0 ? "" : ",", EigenvalueText(stability.eigenvalues[i]));
      }
      fmt::print(out, "\n");
    }
  }
  for (const StepControl& step : report.stepControl) {
    const char* kind = report.scaledControl ? "scaled" : "unscaled";
    fmt::print(out, "control by step {} ({}):\n", StepName(model, step.step), kind);
    // fluxControl is indexed by step and concentrationControl by row position, hence the two
    // naming functions.
    for (std::size_t j = 0; j < step.fluxControl.size(); ++j) {
      fmt::print(out, "  J({})\t{:.6g}\n", StepName(model, j), step.fluxControl[j]);
    }
    for (std::size_t p = 0; p < step.concentrationControl.size(); ++p) {
      fmt::print(out, "  [{}]\t{:.6g}\n", PositionName(model, p), step.concentrationControl[p]);
    }
  }
  if (!report.control) return;
  const ControlCoefficients& control = *report.control;
  const std::size_t n = static_cast<std::size_t>(model.internalCount), s = static_cast<std::size_t>(model.stepCount);
  const char* kind = control.scaled ? "scaled" : "unscaled";
  const auto step = [&](std::size_t j) { return StepName(model, j); };
  const auto metabolite = [&](std::size_t p) { return PositionName(model, p); };
  // Elasticities have a row per step and a column per metabolite, concentration control the
  // reverse. With 3 steps and 2 internal metabolites they are 3 x 2 and 2 x 3, and flux control is
  // 3 x 3. Swapped counts would still print, but with values under the wrong names.
  PrintMatrix(fmt::format("elasticities ({})", kind).c_str(), control.elasticities, s, n, step, metabolite, out);
  PrintMatrix(fmt::format("flux control coefficients ({}; row: flux, column: step)", kind).c_str(),
              control.fluxControl, s, s, step, step, out);
  PrintMatrix(fmt::format("concentration control coefficients ({}; column: step)", kind).c_str(),
              control.concentrationControl, n, s, metabolite, step, out);
}

void PrintSteadyJson(const SteadyReport& report, std::FILE* out) {
  const SteadyStateOutcome& outcome = report.outcome;
  const Model& model = report.model;
  nlohmann::ordered_json json = {{"method", outcome.method},
                                 {"iterations", outcome.iterations},
                                 {"residual", JsonNumber(outcome.residual)}};
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const ModelQuantity& column : report.columns) values[column.title] = JsonNumber(ColumnValue(report, column));
  json["values"] = std::move(values);
  if (report.stability) {
    nlohmann::ordered_json eigenvalues = nlohmann::ordered_json::array();
    for (const auto& value : report.stability->eigenvalues) {
      // A pair of real and imaginary part; a real eigenvalue has its 0 too, so a reader can rely
      // on two entries.
      eigenvalues.push_back({JsonNumber(value.real()), JsonNumber(value.imag())});
    }
    // The plain verdict, without the words that Verdict adds; the flags beside it carry that
    // information.
    json["stability"] = {{"verdict", report.stability->verdict},
                         {"oscillatory", report.stability->oscillatory},
                         {"nearZeroOnly", report.stability->nearZeroOnly},
                         {"eigenvalues", std::move(eigenvalues)}};
  }
  if (!report.stepControl.empty()) {
    nlohmann::ordered_json steps = nlohmann::ordered_json::object();
    for (const StepControl& step : report.stepControl) {
      // concentration starts as a copy of the empty object, so without entries it is written as
      // {}; a default-constructed value would be written as null.
      nlohmann::ordered_json flux = nlohmann::ordered_json::object(), concentration = flux;
      for (std::size_t j = 0; j < step.fluxControl.size(); ++j) {
        flux[StepName(model, j)] = JsonNumber(step.fluxControl[j]);
      }
      for (std::size_t p = 0; p < step.concentrationControl.size(); ++p) {
        concentration[PositionName(model, p)] = JsonNumber(step.concentrationControl[p]);
      }
      steps[StepName(model, static_cast<std::size_t>(step.step))] = {{"fluxControl", std::move(flux)},
                                                                      {"concentrationControl", std::move(concentration)}};
    }
    json["stepControl"] = {{"scaled", report.scaledControl}, {"steps", std::move(steps)}};
  }
  if (report.control) {
    const ControlCoefficients& control = *report.control;
    const std::size_t n = static_cast<std::size_t>(model.internalCount), s = static_cast<std::size_t>(model.stepCount);
    const auto step = [&](std::size_t j) { return StepName(model, j); };
    const auto metabolite = [&](std::size_t p) { return PositionName(model, p); };
    json["control"] = {{"scaled", control.scaled},
                       {"elasticities", MatrixJson(control.elasticities, s, n, step, metabolite)},
                       {"fluxControl", MatrixJson(control.fluxControl, s, s, step, step)},
                       {"concentrationControl", MatrixJson(control.concentrationControl, n, s, metabolite, step)}};
  }
  fmt::print(out, "{}\n", json.dump(2));
}

}  // namespace plexa::cli
