#pragma once

#include <functional>

namespace plexa::optplugin {

// How a line minimisation ended.
enum class LineOutcome { Converged, ToleranceNotPositive, EmptyInterval, RoundLimitReached };

struct LineMinimum {
  LineOutcome outcome;
  // The best point and its value; unset for ToleranceNotPositive and
  // EmptyInterval.
  double alpha = 0.0;
  double value = 0.0;
};

// Minimises F on the bracket [a, b] by golden-section steps with parabolic
// interpolation (after Brent), in this library's own form:
// - the parabola through x, w and v is tried whenever |x - w| >= tol1 and is
//   compared with the current golden-section step (no memory of the step
//   before last);
// - it is accepted only when p/q lies inside [a + tol2, b - tol2] relative
//   to x, instead of being corrected toward the midpoint afterwards;
// - at most maxIter rounds are made.
// It stops as Converged when |x - m| + (b - a)/2 <= 2 tol1, where m is the
// midpoint and tol1 = sqrt(eps) |x| + tol/3.
LineMinimum BrentLineMinimise(double a, double b, const std::function<double(double)>& F, double tol, int maxIter);

}  // namespace plexa::optplugin
