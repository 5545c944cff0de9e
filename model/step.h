#pragma once

#include <cstdint>
#include <string>

#include "model/compact_string.h"
#include "model/inline_string.h"
#include "model/interned_string.h"
#include "model/scatter_list.h"
#include "model/small_array.h"

namespace plexa {

class KineticType;

// One reaction step. Its index arrays hold metabolite indices of the model;
// every array keeps at least one slot, even when its count is 0.
struct Step {
  InlineString name = "dummyase";
  // As read from a model file; empty where Model::equationsFromNames holds.
  // Model::Equation gives the text in either case.
  CompactString equation;
  // A record of the kinetic type database, not owned; nullptr when no type
  // of kineticTypeName exists.
  const KineticType* kineticType = nullptr;
  // Shared by every step of the same type instead of a copy per step.
  InternedString kineticTypeName;
  int16_t reversible = 1;
  int32_t substrateCount = 0;
  int32_t productCount = 0;
  int32_t modifierCount = 0;
  int32_t parameterCount = 0;
  // Two entries live inside the record, which covers nearly every step;
  // longer lists go to the heap.
  SmallArray<int32_t, 2> substrates = SmallArray<int32_t, 2>(1);
  SmallArray<int32_t, 2> products = SmallArray<int32_t, 2>(1);
  // Position i plays the i-th modifier role of the kinetic type.
  SmallArray<int32_t, 2> modifiers = SmallArray<int32_t, 2>(1);
  // In the order of the kinetic type's parameter names.
  SmallArray<double, 2> parameters = SmallArray<double, 2>(1);
  // One entry per parameter slot.
  ScatterList parameterScatter = ScatterList(1);

  // Sizes the substrate and product arrays for their counts (the caller
  // stores the indices), leaves one modifier and one parameter slot, and
  // looks the kinetic type up in the process-wide database. Returns whether
  // the type was found. A caller with modifiers calls SetModifierCount next;
  // every caller calls SetParameterCount before storing parameters.
  bool Setup(std::string stepName, std::string stepEquation, std::string typeName, int32_t substrateCount,
             int32_t productCount, int32_t modifierCount, int16_t isReversible);

  // New arrays of n parameters, all 0 with Exact scatter.
  void SetParameterCount(int32_t n);
  // A new array of n modifier slots.
  void SetModifierCount(int32_t n);

  void CopyFrom(const Step& source) { *this = source; }
};

}  // namespace plexa
