#pragma once

#include <functional>

namespace plexa::optplugin {

struct LineMinimum {
  // 0 converged, 1 tol not above 0, 2 empty interval, 3 round limit reached.
  int code;
  // The best point and its value; unset for codes 1 and 2.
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
// It stops with code 0 when |x - m| + (b - a)/2 <= 2 tol1, where m is the
// midpoint and tol1 = sqrt(eps) |x| + tol/3.
LineMinimum BrentLineMinimise(double a, double b, const std::function<double(double)>& F, double tol, int maxIter);

}  // namespace plexa::optplugin
