/*
 * Shrinks a bracket around the lowest point found so far, with one call of F before the loop and
 * one in each round. x is that best point, while w and v start equal to it and then hold earlier
 * trials that shape the parabola. A round tests for convergence, picks a step from x, evaluates F
 * there, and moves one end of the bracket.
 */
#include "optplugins/steepest/brent_line_minimise.h"

#include <cmath>

namespace plexa::optplugin {

LineMinimum BrentLineMinimise(double a, double b, const std::function<double(double)>& F, double tol, int maxIter) {
  // The golden-section fraction.
  const double c = (3.0 - std::sqrt(5.0)) * 0.5;
  if (!(tol > 0.0)) return {LineOutcome::ToleranceNotPositive};
  if (!(b > a)) return {LineOutcome::EmptyInterval};

  double x = a + c * (b - a);
  double w = x;
  double v = x;
  double fx = F(x);
  double fw = fx;
  double fv = fx;
  const double eps = std::sqrt(2.220446049250313e-16);
  const double t3 = tol * 0.3333333333333333;

  for (int round = 0; round < maxIter; ++round) {
    const double m = (a + b) / 2.0;
    const double tol1 = eps * std::fabs(x) + t3;
    const double tol2 = 2.0 * tol1;
    if (!(std::fabs(x - m) + (b - a) / 2.0 > tol2)) return {LineOutcome::Converged, x, fx};

    // e reaches into the longer side of the bracket: for [0, 1], x = 0.382 gives e = 0.618, d =
    // 0.236 and u = 0.618.
    const double e = x >= m ? a - x : b - x;
    double d = c * e;
    if (std::fabs(x - w) >= tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) {
        p = -p;
      } else {
        q = -q;
      }
      // q is never negative here, so the range tests need no division, and q = 0 fails the first
      // of them before p / q is formed.
      if (std::fabs(p) < std::fabs(q * d) && q * (a - x + tol2) < p && p < q * (b - x - tol2)) d = p / q;
    }
    if (std::fabs(d) < tol1) d = d > 0.0 ? tol1 : -tol1;

    const double u = x + d;
    const double fu = F(u);
    if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
      continue;
    }
    if (u < x) {
      a = u;
    } else {
      b = u;
    }
    if (fu <= fw || w == x) {
      v = w;
      fv = fw;
      w = u;
      fw = fu;
    } else if (fu <= fv || v == x || v == w) {
      v = u;
      fv = fu;
    }
  }
  return {LineOutcome::RoundLimitReached, x, fx};
}

}  // namespace plexa::optplugin
