/*
 * Collects one metabolite's quantiles from a scan's table rows and draws them against the scanned
 * value. BandRefusal comes first, once the plan is made: the code after it relies on there being
 * exactly one axis. Add is then given each point's rows, and Save draws what was gathered.
 */
#include "cli/scan_band.h"

#include <fmt/format.h>

#include <sstream>

#include "cli/output_file.h"
#include "cli/population_pictures.h"
#include "cli/scan_command.h"
#include "cli/scan_plan.h"
#include "pictures/pictures.h"
#include "simulation/unit_statistics.h"

namespace plexa::cli {

std::optional<std::string> BandRefusal(const ScanCommand& command, const ScanPlan& plan) {
  if (command.band.empty()) return std::nullopt;
  if (plan.grid.Axes().size() != 1) return "--band draws over one scanned value; this scan has several";
  if (command.shard) return "--band needs every point: with --shard, draw it from the merged table";
  if (auto error = pictures::PictureNameError(command.bandOut)) return error;
  return CheckOutputPath(command.bandOut);
}

// A time course has point, value and time before the quantity, so it is field 3; a steady state
// has no time, so it is field 2.
ScanBand::ScanBand(const ScanCommand& command)
    : name_(command.band), quantityField_(command.steady ? 2 : 3), quantiles_(kUnitQuantiles.size()) {}

void ScanBand::Add(const std::string& rows) {
  std::optional<std::vector<std::string>> last;
  std::istringstream lines(rows);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() > quantityField_ + 11 && fields[quantityField_] == name_ &&
        fields[quantityField_ + 1] == "concentration") {
      // Each match replaces the one before, which leaves the row of the last time.
      last = std::move(fields);
    }
  }
  // Leaving before either push keeps values_ and every list of quantiles_ the same length.
  if (!last) return;
  values_.push_back(std::stod((*last)[1]));
  for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) {
    // After the quantity come of, n, mean, sd, min and max, so q05 is 7 fields on: field 10 in a
    // time course.
    quantiles_[q].push_back(std::stod((*last)[quantityField_ + 7 + q]));
  }
}

std::optional<std::string> ScanBand::Save(const ScanCommand& command, const ScanPlan& plan,
                                          const std::string& unit) const {
  if (values_.empty()) return fmt::format("--band: '{}' is no base metabolite of the units", name_);
  return SaveBandPicture(name_, unit, values_, quantiles_, command.bandOut, plan.grid.Axes()[0].label);
}

}  // namespace plexa::cli
