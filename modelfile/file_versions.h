#pragma once

#include <cstdint>

namespace plexa {

// A file's version number is its major version times 100000 plus the digits
// after the point: "Version=3.21301" is 321301. The layout of a file depends
// on it through these thresholds.
inline constexpr int32_t kProgramFileVersion = 321301;
// "TimeElasticities" in the settings, from this version on.
inline constexpr int32_t kTimeElasticitiesSince = 303104;
// "OutputTimeZero" in the settings, from this version on.
inline constexpr int32_t kOutputTimeZeroSince = 321107;
// The model section's old layout, up to and including this version.
inline constexpr int32_t kOldModelLayoutUpTo = 321107;
// The Optimisation section, from this version on.
inline constexpr int32_t kOptimisationSince = 310104;
// Optimisation parameters with a plain item as target, up to this version.
inline constexpr int32_t kOldOptimisationItemsUpTo = 310107;
// The Fitting section, from this version on.
inline constexpr int32_t kFittingSince = 310203;
// "SetModel" in the Optimisation and Fitting sections, from this version on.
inline constexpr int32_t kSetModelSince = 311102;
// "FitSeparator", "FitLines", "FitXItems" and "FitYItems", from this version on.
inline constexpr int32_t kFitDataLayoutSince = 311103;
// "AdjConcentrations", from this version on.
inline constexpr int32_t kAdjConcentrationsSince = 311105;

}  // namespace plexa
