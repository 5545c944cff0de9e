#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plexa {

class Model;

// The copies of each base metabolite over the units of an extended model:
// the metabolites named "NAME_r,c" (grid cells) or "NAME_n" (soup units),
// grouped by NAME in the order of their first copy. The external unit of a
// soup ("NAME_ext") and metabolites of no unit are no units of the
// population and stay out.
struct UnitGroups {
  std::vector<std::string> names;
  // Per group, its members' metabolite indices.
  std::vector<std::vector<int32_t>> members;
  // Whether the units' compartments differ in volume, so that statistics
  // of concentrations and of amounts differ in more than a factor.
  bool volumesDiffer = false;
};
UnitGroups GroupUnits(const Model& model);
// The same for the steps named "STEP_r,c" or "STEP_n" (the transport
// steps between units are of no unit); members are step indices.
UnitGroups GroupUnitSteps(const Model& model);

// The quantiles reported, as fractions.
inline constexpr std::array<double, 5> kUnitQuantiles = {0.05, 0.25, 0.5, 0.75, 0.95};

// A sample's statistics: the mean, the standard deviation (with n - 1; 0
// for one value), the extremes, and the quantiles of kUnitQuantiles by
// linear interpolation between order statistics (the value at fraction f
// lies at position f (n - 1) of the sorted values). NaN values are left
// out; a sample of none gives NaN throughout.
struct UnitSummary {
  double mean = 0;
  double standardDeviation = 0;
  double minimum = 0;
  double maximum = 0;
  std::array<double, kUnitQuantiles.size()> quantiles{};
  int64_t count = 0;
};
// values is reordered.
UnitSummary Summarise(std::vector<double>& values);

}  // namespace plexa
