#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fitting/model_quantity.h"
#include "modelfile/task_records.h"

namespace plexa {

class Model;

// A quantity a task adjusts or constrains, with the bounds the file gives.
struct BoundedQuantity {
  ModelQuantity quantity;
  FitParameter bounds;
  // The quantities that bound it, where the file names one (MinType or
  // MaxType 2).
  std::optional<ModelQuantity> lowerItem;
  std::optional<ModelQuantity> upperItem;
};

// After every change of its leader, the follower takes factor times the
// leader's value (a parameter link: first leads, second follows).
struct QuantityLink {
  ModelQuantity leader;
  ModelQuantity follower;
  double factor = 1;
};

// The quantities of one optimisation or fitting task.
struct TaskQuantities {
  // The fit or optimisation parameters (IsParameter=1), then the adjustable
  // initial concentrations.
  std::vector<BoundedQuantity> adjusted;
  // The entries with IsParameter=0: quantities kept within their bounds
  // (constraints) rather than adjusted.
  std::vector<BoundedQuantity> constraints;
  std::vector<QuantityLink> links;
};

// Resolves the task's parameters, adjustable concentrations and the
// model's parameter links against model. Returns every item that cannot be
// used, each with its reason, rather than only the first.
std::variant<TaskQuantities, std::vector<std::string>> ResolveTaskQuantities(
    const Model& model, const std::vector<FitParameter>& parameters,
    const std::vector<FitParameter>& adjustableConcentrations, const std::vector<ParameterLink>& links);

// Writes values (one per adjusted quantity) into the model and then every
// link in file order.
void ApplyAdjustedValues(Model& model, const TaskQuantities& task, const std::vector<double>& values);

}  // namespace plexa
