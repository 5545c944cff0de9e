/*
 * Turns an output item's type code into a short phrase for messages by indexing a fixed table,
 * whose string literals outlive every caller.
 */
#include "modelfile/output_item_types.h"

#include <array>

namespace plexa {

std::string_view OutputItemTypeName(int32_t type) {
  // Position is the code, so the order must follow OutputItemType: 4, StepRate, gives "a step's
  // rate".
  static constexpr std::array<std::string_view, 14> kNames{
      "no quantity",
      "a concentration",
      "an initial concentration",
      "a step's kinetic parameter",
      "a step's rate",
      "a compartment's volume",
      "an elasticity",
      "a flux control coefficient",
      "a concentration control coefficient",
      "a stoichiometric coefficient",
      "the time",
      "a reserved type",
      "a user-defined function",
      "a moiety total",
  };
  // Tested while still signed: -1 cast to size_t would index far past the table.
  if (type < 0 || type >= static_cast<int32_t>(kNames.size())) return "an unknown quantity";
  return kNames[static_cast<std::size_t>(type)];
}

}  // namespace plexa
