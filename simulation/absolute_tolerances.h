#pragma once

#include <vector>

namespace plexa {

class Model;

// The integrator's absolute tolerance for each internal metabolite (by
// analysis position). The tolerance applies to amounts, and a model's
// amounts may be far from 1 (a compartment of 1e-12 l, concentrations near
// 1e-13 M), so a value taken as it is would control nothing there. Scaled
// by the model, metabolite i gets
//
//   atol_i = atol * V_i * c_i,
//
// with V_i the volume of its compartment and c_i its initial concentration,
// or, for one that starts at 0, the largest initial concentration of the
// model (1 when every concentration is 0), never below 1e-290: a
// metabolite at concentration 1 in a unit volume keeps atol itself.
// Unscaled, every metabolite gets atol.
std::vector<double> AbsoluteTolerances(const Model& model, double atol, bool scaledByModel);

}  // namespace plexa
