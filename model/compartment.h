#pragma once

#include <string>

#include "model/inline_string.h"
#include "model/scatter.h"

namespace plexa {

struct Compartment {
  InlineString name = "compartment";
  // Divides amounts into concentrations and weighs the conserved totals.
  double volume = 1.0;
  Scatter volumeScatter;

  void CopyFrom(const Compartment& source) { *this = source; }
};

}  // namespace plexa
