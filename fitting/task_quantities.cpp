/*
 * Resolves the items a task names into model quantities and later writes trial values to them.
 * ResolveTaskQuantities passes each entry through one Collector, which gathers messages instead of
 * stopping, and returns the task only if there are none. The order of task.adjusted is set here,
 * and ApplyAdjustedValues expects its values in that same order.
 */
#include "fitting/task_quantities.h"

#include <fmt/format.h>

namespace plexa {
namespace {

// Holds the resolver by reference, so the resolver must outlive it. An empty optional from its
// methods means that a message has been added to errors.
class Collector {
 public:
  explicit Collector(const QuantityResolver& resolver) : resolver_(resolver) {}

  std::optional<ModelQuantity> Resolve(const OutputItem& item, std::string_view role) {
    auto resolved = resolver_.Resolve(item);
    if (auto* message = std::get_if<std::string>(&resolved)) {
      errors.push_back(fmt::format("{}: {}", role, *message));
      return std::nullopt;
    }
    return std::get<ModelQuantity>(std::move(resolved));
  }

  std::optional<ModelQuantity> ResolveSetting(const OutputItem& item, std::string_view role) {
    std::optional<ModelQuantity> quantity = Resolve(item, role);
    if (quantity && !quantity->IsSetting()) {
      errors.push_back(fmt::format("{}: the item '{}' is a result of a run and cannot be set", role, item.title));
      return std::nullopt;
    }
    return quantity;
  }

  // Sorts one entry into the adjusted quantities or the constraints. Only an adjusted one must be
  // a setting; a constraint may also be a result of a run. The checks go on after a failure, so
  // one entry can report a bad item and a bad bound together.
  void Add(const FitParameter& parameter, std::string_view role, TaskQuantities& task) {
    const bool adjusted = parameter.isParameter;
    std::optional<ModelQuantity> quantity =
        adjusted ? ResolveSetting(parameter.target.item, role) : Resolve(parameter.target.item, role);
    BoundedQuantity bounded;
    bounded.bounds = parameter;
    bool usable = quantity.has_value();
    // With a relative range the lower item is not looked up, so an unusable one raises no error.
    if (parameter.minType == FitParameter::LowerItem && parameter.maxType != FitParameter::RelativeRange) {
      bounded.lowerItem = ResolveSetting(parameter.lowerItem, fmt::format("{} (lower bound)", role));
      usable = usable && bounded.lowerItem;
    }
    if (parameter.maxType == FitParameter::UpperItem) {
      bounded.upperItem = ResolveSetting(parameter.upperItem, fmt::format("{} (upper bound)", role));
      usable = usable && bounded.upperItem;
    }
    // RangeText signals undefined bound types only through this exact text, so the two strings
    // must stay the same.
    if (parameter.RangeText() == "Error in this parameter!") {
      errors.push_back(fmt::format("{}: the bound types MinType={} and MaxType={} of '{}' are not defined", role,
                                   parameter.minType, parameter.maxType, parameter.target.item.title));
      usable = false;
    }
    if (!usable) return;
    bounded.quantity = std::move(*quantity);
    (adjusted ? task.adjusted : task.constraints).push_back(std::move(bounded));
  }

  std::vector<std::string> errors;

 private:
  const QuantityResolver& resolver_;
};

}  // namespace

std::variant<TaskQuantities, std::vector<std::string>> ResolveTaskQuantities(
    const Model& model, const std::vector<FitParameter>& parameters,
    const std::vector<FitParameter>& adjustableConcentrations, const std::vector<ParameterLink>& links) {
  const QuantityResolver resolver(model);
  Collector collector(resolver);
  TaskQuantities task;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    collector.Add(parameters[i], fmt::format("parameter {}", i + 1), task);
  }
  for (std::size_t i = 0; i < adjustableConcentrations.size(); ++i) {
    collector.Add(adjustableConcentrations[i], fmt::format("adjustable concentration {}", i + 1), task);
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string role = fmt::format("parameter link {}", i + 1);
    std::optional<ModelQuantity> leader = collector.ResolveSetting(links[i].first, role);
    std::optional<ModelQuantity> follower = collector.ResolveSetting(links[i].second, role);
    // A link needs both ends; if one is missing, its message is already in errors and the task
    // will not be returned.
    if (leader && follower) task.links.push_back({std::move(*leader), std::move(*follower), links[i].constant});
  }
  // A member is not moved implicitly on return, hence the explicit move.
  if (!collector.errors.empty()) return std::move(collector.errors);
  return task;
}

// values needs an entry for each adjusted quantity; the length is not checked.
void ApplyAdjustedValues(Model& model, const TaskQuantities& task, const std::vector<double>& values) {
  for (std::size_t i = 0; i < task.adjusted.size(); ++i) SetSettingValue(model, task.adjusted[i].quantity, values[i]);
  // Links come after all values and see the results of earlier links. If a = 2, a link from a to b
  // with factor 3 and then one from b to c with factor 0.5 give b = 6 and c = 3. A follower that
  // is also adjusted ends with the link's value.
  for (const QuantityLink& link : task.links) {
    SetSettingValue(model, link.follower, link.factor * SettingValue(model, link.leader));
  }
}

}  // namespace plexa
