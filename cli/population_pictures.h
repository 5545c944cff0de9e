#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plexa::cli {

// The median of a quantity over the units against time (or another x, as
// xLabel names it), inside its 25-75 and 5-95 % bands; quantiles per
// kUnitQuantiles, each over times.
std::optional<std::string> SaveBandPicture(const std::string& name, const std::string& unit,
                                           const std::vector<double>& times,
                                           const std::vector<std::vector<double>>& quantiles,
                                           const std::string& path, const std::string& xLabel = "time");

// How the units' values of a quantity spread at one time: a histogram of
// about the square root of their number of bins (10 to 50), of equal width
// from the smallest value to the largest.
std::optional<std::string> SaveHistogramPicture(const std::string& name, const std::string& unit, double time,
                                                const std::vector<double>& values, const std::string& path);

}  // namespace plexa::cli
