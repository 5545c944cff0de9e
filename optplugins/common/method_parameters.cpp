/*
 * Filters the numbers given for method parameters, so that an unusable one leaves the current
 * setting as it was.
 */
#include "optplugins/common/method_parameters.h"

#include <limits>

namespace plexa::optplugin {

void SetIterationLimit(int& limit, double value) {
  // Written as a negation so that NaN returns here too and never reaches the cast.
  if (!(value > 0.0)) return;
  constexpr int kLargest = std::numeric_limits<int>::max();
  limit = value >= static_cast<double>(kLargest) ? kLargest : static_cast<int>(value);
}

void SetPositive(double& parameter, double value) {
  if (value > 0.0) parameter = value;
}

}  // namespace plexa::optplugin
