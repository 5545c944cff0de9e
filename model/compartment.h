#pragma once

#include <string>

#include "model/scatter.h"

namespace plexa {

struct Compartment {
  std::string name = "compartment";
  // Divides amounts into concentrations and weighs the conserved totals.
  double volume = 1.0;
  Scatter volumeScatter;

  void CopyFrom(const Compartment& source) { *this = source; }
};

}  // namespace plexa
