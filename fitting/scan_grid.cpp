/*
 * Turns scan requests, from the command line or from a model file's Scan task, into a grid of
 * points. Both sources fill ScanAxis entries that pass the same AxisError check; ScanGrid::Make
 * then checks how they combine and counts the points. Values decodes a point number into one value
 * per axis, so the points need no storage. For a file, the resolved quantities stand in the order
 * of the axes, so a point's values can go straight to ApplyAdjustedValues.
 */
#include "fitting/scan_grid.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "fitting/model_quantity.h"
#include "modelfile/task_sections.h"

namespace plexa {
namespace {

// The whole text must be one finite number. The test of stop refuses trailing characters such as
// "5x", and isfinite refuses "inf" and "nan", which from_chars accepts.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A minimum above the maximum passes: such an axis simply runs downwards.
std::optional<std::string> AxisError(const ScanAxis& axis) {
  if (!std::isfinite(axis.min) || !std::isfinite(axis.max)) {
    return fmt::format("the scan of {} needs a finite minimum and maximum", axis.label);
  }
  if (axis.count < 1) return fmt::format("the scan of {} needs 1 value or more, not {}", axis.label, axis.count);
  if (axis.log && !(axis.min > 0 && axis.max > 0)) {
    return fmt::format("the logarithmic scan of {} needs a minimum and a maximum above 0", axis.label);
  }
  return std::nullopt;
}

}  // namespace

// The ends return early so that rounding in exp and log cannot shift them, and so that a count of
// 1 does not divide by zero below. From 1 to 100 with 3 values, j = 1 has fraction 0.5 and gives
// 50.5, or about 10 on a logarithmic axis.
double ScanAxis::Value(int32_t j) const {
  if (count <= 1 || j <= 0) return min;
  if (j >= count - 1) return max;
  const double fraction = static_cast<double>(j) / static_cast<double>(count - 1);
  if (log) return std::exp(std::log(min) + fraction * (std::log(max) - std::log(min)));
  return min + fraction * (max - min);
}

std::variant<ScanGrid, std::string> ScanGrid::Make(std::vector<ScanAxis> axes) {
  ScanGrid grid;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    const ScanAxis& axis = axes[a];
    if (auto error = AxisError(axis)) return *error;
    if (axis.leader >= 0) {
      // A leader must stand earlier in the list; testing that first also keeps the index into axes
      // in range.
      if (axis.leader >= static_cast<int32_t>(a) || axes[axis.leader].count != axis.count) {
        return fmt::format("the scan of {} moves with {} and needs its number of values", axis.label,
                           axis.leader < static_cast<int32_t>(a) ? axes[axis.leader].label : std::string("none"));
      }
      // An axis that moves with another adds no points, so it stays out of the product.
      continue;
    }
    // Dividing the limit tests the product before it is formed. With 1000000 points so far and a
    // count of 200, the limit leaves 500000, so the axis is refused. AxisError has already ruled
    // out a count of 0.
    if (grid.pointCount_ > kMostPoints / axis.count) {
      return fmt::format("the scan has more than {} points", kMostPoints);
    }
    grid.pointCount_ *= axis.count;
  }
  grid.axes_ = std::move(axes);
  return grid;
}

// Reads point as a mixed-radix number whose last spanning axis is the lowest digit. With counts 2
// and 3, point 4 gives 4 % 3 = 1 for the second axis and 4 / 3 = 1 for the first. The point must
// lie from 0 to PointCount() - 1.
std::vector<double> ScanGrid::Values(int64_t point) const {
  std::vector<int32_t> positions(axes_.size(), 0);
  for (std::size_t a = axes_.size(); a-- > 0;) {
    if (axes_[a].leader >= 0) continue;
    positions[a] = static_cast<int32_t>(point % axes_[a].count);
    point /= axes_[a].count;
  }
  std::vector<double> values(axes_.size());
  // This needs a second pass: the loop above runs backwards and meets a following axis before its
  // leader has a position.
  for (std::size_t a = 0; a < axes_.size(); ++a) {
    const int32_t position = axes_[a].leader >= 0 ? positions[axes_[a].leader] : positions[a];
    values[a] = axes_[a].Value(position);
  }
  return values;
}

std::optional<std::string> ParseScanAxis(std::string_view text, ScanAxis& axis) {
  const std::string expected = fmt::format("--scan '{}' must be LABEL=MIN:MAX:N or LABEL=MIN:MAX:N:log", text);
  // The last '=' separates the label, so a label may contain '=' itself: "a=b=1:2:3" scans "a=b".
  const std::size_t equals = text.rfind('=');
  if (equals == std::string_view::npos || equals == 0) return expected;
  // From here on axis is overwritten even if parsing fails, so the caller should use it only when
  // no message comes back.
  axis = ScanAxis{};
  axis.label = std::string(text.substr(0, equals));
  std::vector<std::string_view> fields;
  // A trailing colon yields an empty last field, which the checks below refuse.
  for (std::string_view rest = text.substr(equals + 1);;) {
    const std::size_t colon = rest.find(':');
    fields.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (fields.size() < 3 || fields.size() > 4 || (fields.size() == 4 && fields[3] != "log")) return expected;
  const std::optional<double> min = Number(fields[0]);
  const std::optional<double> max = Number(fields[1]);
  int32_t count = 0;
  const auto [stop, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), count);
  if (!min || !max || error != std::errc() || stop != fields[2].data() + fields[2].size()) return expected;
  axis.min = *min;
  axis.max = *max;
  axis.count = count;
  axis.log = fields.size() == 4;
  return AxisError(axis);
}

std::variant<FileScan, std::vector<std::string>> ResolveFileScan(const Model& model, const TaskSections& tasks) {
  std::vector<std::string> errors;
  if (tasks.scanItems.empty()) errors.push_back("the file's Scan task has no items (Dimension=0)");
  // The links resolve as a task's do.
  std::variant<TaskQuantities, std::vector<std::string>> resolved =
      ResolveTaskQuantities(model, {}, {}, tasks.parameterLinks);
  if (auto* messages = std::get_if<std::vector<std::string>>(&resolved)) {
    errors.insert(errors.end(), messages->begin(), messages->end());
  }
  const QuantityResolver resolver(model);
  std::vector<BoundedQuantity> scanned;
  std::vector<ScanAxis> axes;
  int32_t lastLeader = -1;
  for (std::size_t i = 0; i < tasks.scanItems.size(); ++i) {
    const ScanItem& item = tasks.scanItems[i];
    const std::string& title = item.item.title;
    std::variant<ModelQuantity, std::string> quantity = resolver.Resolve(item.item);
    if (const auto* message = std::get_if<std::string>(&quantity)) {
      errors.push_back(fmt::format("scan item {}: {}", i + 1, *message));
    } else if (!std::get<ModelQuantity>(quantity).IsSetting()) {
      errors.push_back(fmt::format("scan item {}: the item '{}' is a result of a run and cannot be set", i + 1, title));
    } else {
      scanned.push_back({std::get<ModelQuantity>(std::move(quantity)), {}, {}, {}});
    }
    // Grid 0 and 1 take the range as given; what 2 and 3 ask for is not
    // a range of values, and is refused rather than guessed.
    if (item.grid != -1 && item.grid != 0 && item.grid != 1) {
      errors.push_back(fmt::format("scan item {} ('{}'): Grid={} is not implemented; Grid -1, 0 or 1 scans the range",
                                   i + 1, title, item.grid));
    }
    // Items that failed to resolve still get an axis, so that axis indices equal item indices and
    // lastLeader stays right. Items that are independent, dependent, independent, dependent get
    // the leaders -1, 0, -1 and 2.
    ScanAxis axis{title, item.min, item.max, item.density, item.log, item.independent ? -1 : lastLeader};
    if (!item.independent && lastLeader < 0) {
      errors.push_back(fmt::format("scan item {} ('{}') is not independent, and no independent item comes before "
                                   "it to move with",
                                   i + 1, title));
    }
    if (item.independent) lastLeader = static_cast<int32_t>(i);
    axes.push_back(std::move(axis));
  }
  // Past this point each item has resolved, so scanned and axes have equal length and matching
  // order.
  if (!errors.empty()) return errors;
  std::variant<ScanGrid, std::string> grid = ScanGrid::Make(std::move(axes));
  if (auto* message = std::get_if<std::string>(&grid)) return std::vector<std::string>{*message};
  FileScan scan{std::get<ScanGrid>(std::move(grid)), std::get<TaskQuantities>(std::move(resolved))};
  scan.quantities.adjusted = std::move(scanned);
  return scan;
}

}  // namespace plexa
