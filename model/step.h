#pragma once

#include <cstdint>
#include <string>

#include "model/inline_string.h"
#include "model/interned_string.h"
#include "model/scatter_list.h"
#include "model/small_array.h"

namespace plexa {

class KineticType;
class KineticTypeDatabase;

// One reaction step. Its index arrays hold metabolite indices of the model;
// each array holds exactly as many entries as the file's count for it. The
// equation text is no part of the record: see Model::Equation.
struct Step {
  InlineString name = "dummyase";
  // A record of the kinetic type database, not owned; nullptr when no type
  // of kineticTypeName exists.
  const KineticType* kineticType = nullptr;
  // Shared by every step of the same type instead of a copy per step.
  InternedString kineticTypeName;
  // Two entries live inside the record, which covers nearly every step;
  // longer lists go to the heap. The arrays carry their own counts, so the
  // record holds none beside them.
  SmallArray<int32_t, 2> substrates;
  SmallArray<int32_t, 2> products;
  // Position i plays the i-th modifier role of the kinetic type.
  SmallArray<int32_t, 2> modifiers;
  // In the order of the kinetic type's parameter names.
  SmallArray<double, 2> parameters;
  // One entry per parameter.
  ScatterList parameterScatter;
  int16_t reversible = 1;

  int32_t SubstrateCount() const { return static_cast<int32_t>(substrates.size()); }
  int32_t ProductCount() const { return static_cast<int32_t>(products.size()); }
  int32_t ModifierCount() const { return static_cast<int32_t>(modifiers.size()); }
  int32_t ParameterCount() const { return static_cast<int32_t>(parameters.size()); }

  // Sizes the substrate, product and modifier arrays for their counts,
  // filled with 0 for the caller to store the indices, leaves no parameter,
  // and looks the kinetic type up in types. Returns whether the type was
  // found. A caller with parameters calls SetParameterCount next.
  bool Setup(const KineticTypeDatabase& types, std::string stepName, std::string typeName, int32_t substrateCount,
             int32_t productCount, int32_t modifierCount, int16_t isReversible);
  // The same with the type itself, which need not be in a database yet.
  void Setup(std::string stepName, const KineticType& type, int32_t substrateCount, int32_t productCount,
             int32_t modifierCount, int16_t isReversible);

  // New arrays of n parameters, all 0 with Exact scatter.
  void SetParameterCount(int32_t n);
  // A new array of n modifiers, all 0.
  void SetModifierCount(int32_t n);

  void CopyFrom(const Step& source) { *this = source; }
};

}  // namespace plexa
