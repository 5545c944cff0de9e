#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace plexa::cli {

// JSON has no infinities and no NaN; they are spelt as strings instead of
// being lost as null.
inline nlohmann::ordered_json JsonNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return value;
}

}  // namespace plexa::cli
