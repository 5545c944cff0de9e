#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace plexa {

// The measurements of a fit: one row per line of the data file, with the
// values of its columns in order; a missing value (an empty field) is NaN.
struct FitData {
  std::vector<std::vector<double>> rows;
  int32_t columns = 0;
};

// Reads a data file of numbers. Fields are split at separator, and where it
// is a blank at every run of blanks and tabs, so aligned columns read as
// they look; with any other separator an empty field is a missing value.
// A first line that is not all numbers holds the titles and is skipped, as
// are empty lines. lines > 0 reads at most that many data lines; 0 reads
// them all. Every data line must have exactly columns fields (fewer, when
// the last ones are missing). Numbers are read as C's strtod reads them in
// the "C" locale, whatever the process locale. Returns the data, or a
// message naming the file, the line and the cause.
std::variant<FitData, std::string> ReadFitData(const std::string& path, char separator, uint32_t lines,
                                               int32_t columns);

}  // namespace plexa
