#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/in_memory_build.h"
#include "fitting/scan_grid.h"
#include "simulation/model_quantity.h"

namespace plexa {
class Model;
class ModelDocument;
}  // namespace plexa

namespace plexa::cli {

struct ScanCommand;

// The scan's points and what each axis sets: quantities of the model that
// is run, or (rebuilding) values of the base, set by label.
struct ScanPlan {
  ScanGrid grid;
  bool fromFile = false;
  // Per axis, the quantities it sets; empty for labels set on a base.
  std::vector<std::vector<ModelQuantity>> targets;
  // The file's parameter links, applied after each point's values.
  std::vector<QuantityLink> links;
};


// The file's Scan task (without --scan) or the --scan axes, against the
// document's model (with --build, the base); every item or axis that
// cannot be scanned in one message.
std::optional<std::string> PlanScan(const ScanCommand& command, const ModelDocument& document, ScanPlan& plan);

// Sets the point's values, then the links.
void SetQuantities(Model& model, const ScanPlan& plan, const std::vector<double>& values);

// The point's values set on the base of a rebuild.
InMemoryBuild::BaseChange BaseValues(const ScanPlan& plan, std::vector<double> values);

// The scan's axes and ranges, which tell its shards from another scan's.
std::string RunName(const ScanPlan& plan);

// "point P (LABEL=VALUE, ...)", for messages.
std::string PointName(const ScanPlan& plan, int64_t point, const std::vector<double>& values);

}  // namespace plexa::cli
