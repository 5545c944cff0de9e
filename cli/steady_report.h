#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "cli/time_course_table.h"
#include "fitting/model_quantity.h"
#include "simulation/steady_state.h"
#include "simulation/sparse_steady_analysis.h"
#include "simulation/steady_state_analysis.h"

namespace plexa::cli {

// What plexa steady reports of one steady state.
struct SteadyReport {
  const Model& model;
  const SteadyStateOutcome& outcome;
  const std::vector<ModelQuantity>& columns;
  std::optional<Stability> stability;
  std::optional<ControlCoefficients> control;
  // --mca-steps: the control of each named step.
  std::vector<StepControl> stepControl;
  bool scaledControl = true;
  bool stabilityAsked = false;
  bool controlAsked = false;
};

// The table of the state: a title line (when layout says) and one line of
// the columns' values, each number in the shortest form that reads back to
// the same double. With a blank separator each field is padded to
// columnWidth. False when a write failed (errno tells why).
bool WriteSteadyTable(const SteadyReport& report, const TableLayout& layout, int columnWidth, std::FILE* out);

// The method, iterations and residual, the stability verdict with the
// rightmost eigenvalues, and the control coefficients, as text or JSON.
void PrintSteadyReport(const SteadyReport& report, std::FILE* out);
void PrintSteadyJson(const SteadyReport& report, std::FILE* out);

}  // namespace plexa::cli
