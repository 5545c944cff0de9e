/*
 * Turns the --scan options, or without them the file's own Scan task, into a ScanPlan, then writes
 * one point's values into a model. PlanScan fills the plan, and the other functions read it for
 * every point. They match by position: values[a] belongs to plan.targets[a] or, on the base of a
 * build, to the label of grid axis a. RunName and PointName put the same axes into words.
 */
#include "cli/scan_plan.h"

#include <fmt/format.h>

#include "cli/population_runs.h"
#include "cli/scan_command.h"
#include "cli/scan_labels.h"
#include "model/model.h"
#include "modelfile/model_document.h"

namespace plexa::cli {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::optional<std::string> PlanFileScan(const ModelDocument& document, ScanPlan& plan) {
  if (!document.tasks.scanEnabled) {
    return "the file's Scan task is not enabled (Enabled=0 in its Scan section); --scan defines a scan instead";
  }
  std::variant<FileScan, std::vector<std::string>> resolved = ResolveFileScan(document.model, document.tasks);
  if (auto* errors = std::get_if<std::vector<std::string>>(&resolved)) return Joined(*errors);
  FileScan& scan = std::get<FileScan>(resolved);
  plan.grid = std::move(scan.grid);
  plan.fromFile = true;
  // Each adjusted quantity becomes an axis of its own, with a single target.
  for (const BoundedQuantity& bounded : scan.quantities.adjusted) plan.targets.push_back({bounded.quantity});
  plan.links = std::move(scan.quantities.links);
  return std::nullopt;
}

}  // namespace

// Errors of all axes are gathered before returning, and the plan may then be half filled, so it is
// of use only when nothing is returned. An axis that does not parse adds no targets entry; targets
// and axes line up only once the error check is passed.
std::optional<std::string> PlanScan(const ScanCommand& command, const ModelDocument& document, ScanPlan& plan) {
  if (command.scans.empty()) return PlanFileScan(document, plan);
  std::vector<ScanAxis> axes(command.scans.size());
  std::vector<std::string> errors;
  for (std::size_t a = 0; a < axes.size(); ++a) {
    if (auto error = ParseScanAxis(command.scans[a], axes[a])) {
      errors.push_back(*error);
      continue;
    }
    // Added before the rebuild check, so that a rebuild too has one entry per axis, left empty:
    // its labels are resolved later, by SetBuildValue.
    std::vector<ModelQuantity>& targets = plan.targets.emplace_back();
    if (command.rebuild) continue;
    if (IsBuildLabel(axes[a].label)) {
      errors.push_back(fmt::format("--scan {}: a scatter amplitude or a transport rate is scanned over the build "
                                   "(--build 'OPTIONS')",
                                   axes[a].label));
    } else if (auto error = ResolveScanLabel(document.model, axes[a].label, targets)) {
      errors.push_back(*error);
    }
  }
  if (!errors.empty()) return Joined(errors);
  std::variant<ScanGrid, std::string> grid = ScanGrid::Make(std::move(axes));
  if (auto* error = std::get_if<std::string>(&grid)) return *error;
  plan.grid = std::get<ScanGrid>(std::move(grid));
  return std::nullopt;
}

// values may not be longer than plan.targets. Links read the leader from the model after the axes
// are set: with factor 0.5 and a leader just set to 4, the follower becomes 2. A later link sees
// what an earlier one wrote.
void SetQuantities(Model& model, const ScanPlan& plan, const std::vector<double>& values) {
  for (std::size_t a = 0; a < values.size(); ++a) {
    for (const ModelQuantity& quantity : plan.targets[a]) SetSettingValue(model, quantity, values[a]);
  }
  for (const QuantityLink& link : plan.links) {
    SetSettingValue(model, link.follower, link.factor * SettingValue(model, link.leader));
  }
}

// The returned function holds the plan by reference, so the plan must outlive it; the values are
// its own. With labels it stops at the first error, leaving the earlier values set on the base.
InMemoryBuild::BaseChange BaseValues(const ScanPlan& plan, std::vector<double> values) {
  return [&plan, values = std::move(values)](Model& base) -> std::optional<std::string> {
    if (plan.fromFile) {
      SetQuantities(base, plan, values);
      return std::nullopt;
    }
    for (std::size_t a = 0; a < values.size(); ++a) {
      if (auto error = SetBuildValue(base, plan.grid.Axes()[a].label, values[a])) return error;
    }
    return std::nullopt;
  };
}

std::string RunName(const ScanPlan& plan) {
  std::string name;
  for (const ScanAxis& axis : plan.grid.Axes()) {
    name += fmt::format("{}{}={}:{}:{}{}", name.empty() ? "" : " ", axis.label, TableNumber(axis.min),
                        TableNumber(axis.max), axis.count, axis.log ? ":log" : "");
  }
  return name;
}

std::string PointName(const ScanPlan& plan, int64_t point, const std::vector<double>& values) {
  std::string name = fmt::format("point {} (", point);
  for (std::size_t a = 0; a < values.size(); ++a) {
    name += fmt::format("{}{}={}", a == 0 ? "" : ", ", plan.grid.Axes()[a].label, TableNumber(values[a]));
  }
  return name + ")";
}

}  // namespace plexa::cli
