#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class Model;

// The amount of every metabolite (concentration times the volume of its
// compartment), indexed by rowPosition as the rate laws read them. A model
// whose structure was never analysed (it has no steps) has no positions:
// its amounts are then in the order of its metabolites.
std::vector<double> InitialAmounts(const Model& model);

// The rate of step stepIndex at the given amounts (indexed by rowPosition):
// the rate law of the step's kinetic type, built-in or user-defined, in the
// laws' extended precision. NaN for a step without a kinetic type, so a
// missing law shows in the rate instead of passing for a rate of 0.
long double StepRate(const Model& model, const double* amounts, int32_t stepIndex);

// Every step's rate at the initial state, each rounded once to a double.
std::vector<double> InitialRates(const Model& model);

}  // namespace plexa
