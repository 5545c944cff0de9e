/*
 * Writes a finished task result as tab-separated text or as one JSON object, in a variant for an
 * optimisation and one for a fit. Both text functions start with PrintHeader and then list the
 * quantities through PrintAdjusted; both JSON functions start from CommonJson, add their own keys
 * and end in Emit. A fit adds the residual count, the standard errors and the correlation matrix.
 * Nothing is kept between calls, and the result is only read.
 */
#include "cli/task_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "cli/json_number.h"
#include "fitting/fit_task.h"

namespace plexa::cli {
namespace {

// Ten significant digits for values and three for the error, so a fitted quantity k could read
// "k", "0.5", "+/- 0.0123", "(start 1; ...)" with tabs between. An optimisation passes false for
// withErrors and the error column is left out, not written empty.
void PrintAdjusted(const TaskResult& result, bool withErrors, std::FILE* out) {
  for (const AdjustedResult& adjusted : result.adjusted) {
    fmt::print(out, "{}\t{:.10g}", adjusted.title, adjusted.value);
    if (withErrors) fmt::print(out, "\t+/- {:.3g}", adjusted.standardError);
    fmt::print(out, "\t(start {:.10g}; {})\n", adjusted.start, adjusted.range);
  }
}

void PrintHeader(const TaskResult& result, std::FILE* out) {
  fmt::print(out, "method: {} {}", result.method, result.methodVersion);
  // The separator opens the bracket for the first parameter and becomes a comma after it: a = 1
  // and b = 0.5 give " (a 1, b 0.5)". With no parameters no bracket is opened, which is why the
  // closing one below depends on the same emptiness.
  const char* separator = " (";
  for (const auto& [name, value] : result.methodParameters) {
    fmt::print(out, "{}{} {:.10g}", separator, name, value);
    separator = ", ";
  }
  fmt::print(out, "{}\n", result.methodParameters.empty() ? "" : ")");
  fmt::print(out, "evaluations: {}", result.evaluations);
  if (result.failedEvaluations > 0) fmt::print(out, " ({} of them failed to integrate)", result.failedEvaluations);
  fmt::print(out, "\n");
}

nlohmann::ordered_json AdjustedJson(const TaskResult& result, bool withErrors) {
  // Made an array explicitly, since a default value is null and an empty list would then be
  // written as null instead of [].
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const AdjustedResult& adjusted : result.adjusted) {
    nlohmann::ordered_json entry = {{"title", adjusted.title},
                                    {"value", JsonNumber(adjusted.value)},
                                    {"start", JsonNumber(adjusted.start)},
                                    {"bounds", adjusted.range}};
    if (withErrors) entry["standardError"] = JsonNumber(adjusted.standardError);
    list.push_back(std::move(entry));
  }
  return list;
}

nlohmann::ordered_json CommonJson(const TaskResult& result) {
  // An explicit object for the same reason: a method without parameters gives {} and not null.
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const auto& [name, value] : result.methodParameters) parameters[name] = JsonNumber(value);
  return {{"method", result.method},
          {"methodVersion", result.methodVersion},
          {"methodParameters", std::move(parameters)},
          {"evaluations", result.evaluations},
          {"failedEvaluations", result.failedEvaluations},
          {"objective", JsonNumber(result.objective)},
          {"returned", result.code}};
}

void Emit(const nlohmann::ordered_json& json, std::FILE* out) { fmt::print(out, "{}\n", json.dump(2)); }

}  // namespace

void PrintOptimisation(const TaskResult& result, std::FILE* out) {
  PrintHeader(result, out);
  fmt::print(out, "objective: {:.10g}\n", result.objective);
  PrintAdjusted(result, false, out);
}

void PrintFit(const FitResult& result, std::FILE* out) {
  PrintHeader(result, out);
  fmt::print(out, "sum of squared residuals: {:.10g} over {} values\n", result.objective, result.residualCount);
  PrintAdjusted(result, true, out);
  const std::size_t n = result.adjusted.size();
  // With a single quantity the matrix would hold nothing but its correlation with itself, so the
  // text leaves it out. PrintFitJson writes the matrix for every n.
  if (n < 2) return;
  fmt::print(out, "correlation:\n");
  for (std::size_t i = 0; i < n; ++i) {
    fmt::print(out, "  {}", result.adjusted[i].title);
    // The matrix is one flat vector, row after row: with n = 3, row 1 and column 2 are at index 1
    // * 3 + 2 = 5. The order of rows and columns is that of result.adjusted.
    for (std::size_t j = 0; j < n; ++j) fmt::print(out, "\t{:.4f}", result.correlation[i * n + j]);
    fmt::print(out, "\n");
  }
}

void PrintOptimisationJson(const TaskResult& result, std::FILE* out) {
  nlohmann::ordered_json json = CommonJson(result);
  // The ordered JSON type keeps keys in the order they are added, so the quantities come after the
  // common keys.
  json["parameters"] = AdjustedJson(result, false);
  Emit(json, out);
}

void PrintFitJson(const FitResult& result, std::FILE* out) {
  nlohmann::ordered_json json = CommonJson(result);
  json["residuals"] = result.residualCount;
  json["parameters"] = AdjustedJson(result, true);
  // Unfolds the flat matrix into one inner array per row, so a reader needs no n to index it.
  nlohmann::ordered_json correlation = nlohmann::ordered_json::array();
  const std::size_t n = result.adjusted.size();
  for (std::size_t i = 0; i < n; ++i) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (std::size_t j = 0; j < n; ++j) row.push_back(JsonNumber(result.correlation[i * n + j]));
    correlation.push_back(std::move(row));
  }
  json["correlation"] = std::move(correlation);
  Emit(json, out);
}

}  // namespace plexa::cli
