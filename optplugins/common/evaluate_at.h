#pragma once

#include <span>

#include "optdll.h"

namespace plexa::optplugin {

// Writes point[i] into the host's value of parameter i for every parameter,
// then returns the host's objective for those values.
double EvaluateAt(std::span<const double> point, ObjectiveFunction objective);

// Writes point into the host's values without evaluating.
void WritePoint(std::span<const double> point);
// Copies the host's current values into point.
void ReadPoint(std::span<double> point);

}  // namespace plexa::optplugin
