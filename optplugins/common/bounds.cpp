/*
 * Turns the bound kinds of a record into plain numbers and pulls trial values inside them. The
 * clamp reads both sides through the two evaluators, so a side without a bound compares against
 * the largest double and needs no case of its own.
 */
#include "optplugins/common/bounds.h"

namespace plexa::optplugin {

bool HasBound(int kind) { return kind == BoundFixed || kind == BoundReference || kind == BoundRelative; }

double UpperBound(const OptParamRecord& record) {
  switch (record.upperKind) {
    case BoundFixed:
      return record.upperValue;
    case BoundReference:
      return *record.upperRef;
    case BoundRelative:
      // Relative bounds lie around lowerValue, with upperValue as the fraction: 0.2 and 50 give 60
      // here and 40 in LowerBound.
      return (1.0 + record.upperValue) * record.lowerValue;
    default:
      return kNoBound;
  }
}

double LowerBound(const OptParamRecord& record) {
  switch (record.lowerKind) {
    case BoundFixed:
      return record.lowerValue;
    case BoundReference:
      return *record.lowerRef;
    case BoundRelative:
      return (1.0 - record.upperValue) * record.lowerValue;
    default:
      return -kNoBound;
  }
}

double ClampToBounds(double value, const OptParamRecord& record) {
  const double upper = UpperBound(record);
  if (record.upperExclusive != 0) {
    // A NaN value fails all of these comparisons and is returned unchanged.
    if (value >= upper) return upper - kEpsilon;
  } else if (value > upper) {
    return upper;
  }
  const double lower = LowerBound(record);
  if (record.lowerExclusive != 0) {
    if (value <= lower) return lower + kEpsilon;
  } else if (value < lower) {
    return lower;
  }
  return value;
}

}  // namespace plexa::optplugin
