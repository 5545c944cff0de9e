#pragma once

namespace plexa::optplugin {

// An iteration count: values greater than 0 are truncated toward zero (0.5
// gives 0); values beyond the int range give the largest int instead of an
// undefined conversion. Anything else, NaN included, is ignored.
void SetIterationLimit(int& limit, double value);

// A tolerance: values greater than 0 are taken, anything else is ignored.
void SetPositive(double& parameter, double value);

}  // namespace plexa::optplugin
