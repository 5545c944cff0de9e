#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "model/output_item.h"
#include "simulation/model_quantity.h"

namespace plexa {

class Model;

// Resolves output items, by the type codes of modelfile/output_item_types.h,
// against one model, looking names up in indices built once, so that a task with thousands of items (the links of a large
// grid) costs one pass over the model. The model must outlive the resolver
// and keep its records where they are.
class QuantityResolver {
 public:
  explicit QuantityResolver(const Model& model);

  // The quantity, or a message that names the item and why it cannot be
  // used: an unknown name, or a type the tasks do not compute.
  std::variant<ModelQuantity, std::string> Resolve(const OutputItem& item) const;

 private:
  const Model& model_;
  std::unordered_map<std::string_view, int32_t> metabolites_;
  std::unordered_map<std::string_view, int32_t> steps_;
  std::unordered_map<std::string_view, int32_t> compartments_;
};

}  // namespace plexa
