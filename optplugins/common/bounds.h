#pragma once

#include "optdll.h"

namespace plexa::optplugin {

// The largest double: the bound of a BoundNone side.
inline constexpr double kNoBound = 1.7976931348623157e308;
// The machine epsilon of double: the nudge that keeps a value off an
// exclusive bound.
inline constexpr double kEpsilon = 2.220446049250313e-16;

// The bounds as they are now. Each call evaluates the record afresh, so a
// BoundReference bound follows the current value of the quantity it refers
// to. Unknown kinds behave as BoundNone.
double UpperBound(const OptParamRecord& record);
double LowerBound(const OptParamRecord& record);
bool HasBound(int kind);

// Moves a trial value into the bounds of record. The upper bound is looked at
// first; once it has moved the value the lower bound is not looked at. An
// exclusive bound is kept off by kEpsilon, an absolute amount that can vanish
// in the rounding for bounds of large magnitude.
double ClampToBounds(double value, const OptParamRecord& record);

}  // namespace plexa::optplugin
