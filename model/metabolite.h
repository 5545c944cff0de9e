#pragma once

#include <cstdint>
#include <string>

#include "model/inline_string.h"
#include "model/scatter.h"

namespace plexa {

enum class MetaboliteType : int16_t { Fixed = 0, Internal = 1, Dependent = 2, Moiety = 7 };

// One metabolite of a model, or (in Model::moieties) one conservation
// relation whose concentration is the conserved total.
struct Metabolite {
  InlineString name = "dummy";
  // A new metabolite of a file or an import takes the defaults' concentration
  // from the reader (ModelContext::defaults), not from here.
  double concentration = 0;
  Scatter concentrationScatter;
  // The small fields share one word: an extended model holds millions of
  // metabolites and moieties.
  int32_t compartment = 0;
  MetaboliteType type = MetaboliteType::Internal;
  // Moves between the units of an extended model, at the rate
  // Model::TransportRate gives; not stored in the file.
  int16_t mobile = 0;

  void CopyFrom(const Metabolite& source) { *this = source; }
};

}  // namespace plexa
