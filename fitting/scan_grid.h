#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fitting/task_quantities.h"

namespace plexa {

class Model;
struct TaskSections;

// One scanned value: count values from min to max, equally spaced, or
// equally spaced in the logarithm. What the value sets (a quantity of the
// model, a scatter amplitude or a transport rate of a build) is the
// caller's.
struct ScanAxis {
  std::string label;
  double min = 0;
  double max = 0;
  int32_t count = 1;
  bool log = false;
  // -1 when the axis spans the scan's points; otherwise the earlier axis it
  // moves with, value for value (the counts are equal).
  int32_t leader = -1;

  // The j-th value; the ends are min and max exactly.
  double Value(int32_t j) const;
};

// The points of a scan: every combination of the values of the spanning
// axes, the first axis varying slowest.
class ScanGrid {
 public:
  // At most this many points: each point is a whole run.
  static constexpr int64_t kMostPoints = 100000000;

  // The message names an axis that cannot be scanned, or a product of
  // counts beyond kMostPoints.
  static std::variant<ScanGrid, std::string> Make(std::vector<ScanAxis> axes);

  const std::vector<ScanAxis>& Axes() const { return axes_; }
  int64_t PointCount() const { return pointCount_; }
  // Every axis's value at the point, in the axes' order.
  std::vector<double> Values(int64_t point) const;

 private:
  std::vector<ScanAxis> axes_;
  int64_t pointCount_ = 1;
};

// "LABEL=MIN:MAX:N[:log]" of the command line; the message says what it
// must look like. N is 1 or more (1 scans MIN alone), a log scan needs MIN
// and MAX above 0.
std::optional<std::string> ParseScanAxis(std::string_view text, ScanAxis& axis);

// The Scan task of a model file: its items as axes, the quantities they set
// and the parameter links applied after each point's values.
struct FileScan {
  ScanGrid grid;
  // adjusted: one per axis, in their order; links: the file's.
  TaskQuantities quantities;
};

// Resolves the file's Scan task against model. Returns every item that
// cannot be run, each with its reason (a quantity that is no setting, a
// Grid code this command does not implement, a dependent item without an
// independent one before it or of another density), rather than the first.
std::variant<FileScan, std::vector<std::string>> ResolveFileScan(const Model& model, const TaskSections& tasks);

}  // namespace plexa
