#pragma once

#include <cstdint>

namespace plexa {

enum class ScatterDistribution : int32_t { Exact = 0, Uniform = 1, Normal = 2, PosNormal = 3 };

// How one volume, initial concentration or parameter varies from unit to
// unit of an extended model. Never stored in the model file.
struct Scatter {
  ScatterDistribution distribution = ScatterDistribution::Exact;
  // Spread in percent of the value: the full width for Uniform, the standard
  // deviation for Normal and PosNormal.
  double amplitude = 10.0;

  bool operator==(const Scatter&) const = default;
};

}  // namespace plexa
