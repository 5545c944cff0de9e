#pragma once

#include <cstdint>

#include "simulation/time_course.h"

namespace plexa {

class Model;

// The memory RunTimeCourse needs beyond the loaded model, in bytes, from
// the model's counts alone (no structure is built): with n internal
// metabolites, S steps, E stoichiometry entries and R amounts read by the
// laws, and units of n / compartments metabolites each (one compartment
// per unit, as the extension makes them),
//
//   n * (32 vectors of the solver + 40 + 8 per thread) + S * 112 + R * 12 + E * 16
//   + krylov: n * (12 + 8 * unit size)
//   + direct: 96 * (n + 2 R), the sparse Jacobian with room for its factors,
//
// an upper bound within a factor of about 1.5 on the grids measured.
int64_t EstimateRunMemory(const Model& model, LinearSolverKind solver, int32_t threads);

}  // namespace plexa
