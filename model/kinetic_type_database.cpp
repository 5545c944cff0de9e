/*
 * Keeps the kinetic types in an ordered map from name to owned record. FillBuiltIn turns each row
 * of a constant table into a KineticType and hands it to Insert, through which records enter the
 * map. Lookup and Insert give out plain pointers to the stored records, and these stay valid until
 * Clear or KeepOnly destroys the record. Names and KeepOnly work as a pair: a list taken before a
 * read lets a later call drop what that read added, but it cannot bring back a record destroyed
 * meanwhile.
 */
#include "model/kinetic_type_database.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "model/rate_laws.h"

namespace plexa {
namespace {

// Rows are filled by position, and neighbouring members share a type, so swapping substrates with
// products or parameters with roles would still compile. An initializer_list does not own its
// elements; they last here because the table is a namespace-scope array initialized in place.
struct BuiltInType {
  const char* name;
  int16_t reversible;
  int32_t substrates;
  int32_t products;
  RateFunction rate;
  // A name's place in the list becomes its index in the record.
  std::initializer_list<const char*> parameters;
  std::initializer_list<const char*> modifierRoles;
};

constexpr int32_t kAny = AnyNumber;
using rate_laws::Evaluate;
using namespace rate_laws::formulas;

// The built-in types in their fixed order. A type's modifier count is the
// number of its roles.
const BuiltInType kBuiltInTypes[] = {
    {"Constant flux (irreversible)", 0, kAny, kAny, Evaluate<ConstantFlux>, {"v"}, {}},
    {"Constant flux (reversible)", 1, kAny, kAny, Evaluate<ConstantFlux>, {"v"}, {}},
    {"Mass action (irreversible)", 0, kAny, kAny, Evaluate<MassActionIrreversible>, {"k"}, {}},
    {"Mass action (reversible)", 1, kAny, kAny, Evaluate<MassActionReversible>, {"k1", "k2"}, {}},
    {"Henri-Michaelis-Menten (irreversible)", 0, 1, kAny, Evaluate<HenriMichaelisMenten>, {"Km", "V"}, {}},
    {"Reversible Michaelis-Menten", 1, 1, 1, Evaluate<ReversibleMichaelisMenten>, {"Kms", "Kmp", "Vf", "Vr"}, {}},
    {"Substrate inhibition (rev)", 1, 1, 1, Evaluate<SubstrateInhibitionRev>, {"Kms", "Kmp", "Vf", "Vr", "Ki"}, {}},
    {"Substrate inhibition (irr)", 0, 1, kAny, Evaluate<SubstrateInhibitionIrr>, {"Km", "V", "Ki"}, {}},
    {"Substrate activation (irr)", 0, 1, kAny, Evaluate<SubstrateActivationIrr>, {"V", "Ksc", "Ksa"}, {}},
    {"Competitive inhibition (rev)", 1, 1, 1, Evaluate<CompetitiveInhibitionRev>, {"Kms", "Kmp", "Vf", "Vr", "Ki"},
     {"Inhibitor"}},
    {"Competitive inhibition (irr)", 0, 1, kAny, Evaluate<CompetitiveInhibitionIrr>, {"Km", "V", "Ki"}, {"Inhibitor"}},
    {"Uncompetitive inhibition (rev)", 1, 1, 1, Evaluate<UncompetitiveInhibitionRev>, {"Kms", "Kmp", "Vf", "Vr", "Ki"},
     {"Inhibitor"}},
    {"Uncompetitive inhibition (irr)", 0, 1, kAny, Evaluate<UncompetitiveInhibitionIrr>, {"Km", "V", "Ki"},
     {"Inhibitor"}},
    {"Noncompetitive inhibition (rev)", 1, 1, 1, Evaluate<NoncompetitiveInhibitionRev>,
     {"Kms", "Kmp", "Vf", "Vr", "Ki"}, {"Inhibitor"}},
    {"Noncompetitive inhibition (irr)", 0, 1, kAny, Evaluate<NoncompetitiveInhibitionIrr>, {"Km", "V", "Ki"},
     {"Inhibitor"}},
    {"Mixed inhibition (rev)", 1, 1, 1, Evaluate<MixedInhibitionRev>, {"Kms", "Kmp", "Vf", "Vr", "Kis", "Kic"},
     {"Inhibitor"}},
    {"Mixed inhibition (irr)", 0, 1, kAny, Evaluate<MixedInhibitionIrr>, {"Km", "V", "Kis", "Kic"}, {"Inhibitor"}},
    {"Specific activation (rev)", 1, 1, 1, Evaluate<SpecificActivationRev>, {"Kms", "Kmp", "Vf", "Vr", "Ka"},
     {"Activator"}},
    {"Specific activation (irrev)", 0, 1, 1, Evaluate<SpecificActivationIrr>, {"Kms", "V", "Ka"}, {"Activator"}},
    {"Catalytic activation (rev)", 1, 1, 1, Evaluate<CatalyticActivationRev>, {"Kms", "Kmp", "Vf", "Vr", "Ka"},
     {"Activator"}},
    {"Catalytic activation (irrev)", 0, 1, 1, Evaluate<CatalyticActivationIrr>, {"Kms", "V", "Ka"}, {"Activator"}},
    {"Mixed activation (rev)", 1, 1, 1, Evaluate<MixedActivationRev>, {"Kms", "Kmp", "Vf", "Vr", "Kas", "Kac"},
     {"Activator"}},
    {"Mixed activation (irrev)", 0, 1, 1, Evaluate<MixedActivationIrr>, {"Kms", "V", "Kas", "Kac"}, {"Activator"}},
    {"Hyperbolic modifier (irrev)", 0, 1, 1, Evaluate<HyperbolicModifierIrr>, {"Km", "V", "Kd", "a", "b"},
     {"Modifier"}},
    {"Hyperbolic modifier (rev)", 1, 1, 1, Evaluate<HyperbolicModifierRev>, {"Kms", "Kmp", "Vf", "Vr", "Kd", "a", "b"},
     {"Modifier"}},
    {"Allosteric inhibition (MWC)", 0, 1, kAny, Evaluate<AllostericInhibitionMwc>, {"V", "Ks", "n", "L", "Ki"},
     {"Inhibitor"}},
    {"Allosteric inhibition (empirical)", 1, 1, 1, Evaluate<AllostericInhibitionEmpirical>,
     {"Vf", "Vr", "Kms", "Kmp", "n", "Ki"}, {"Inhibitor"}},
    {"Hill Cooperativity", 0, 1, kAny, Evaluate<HillCooperativity>, {"S0.5", "V", "h"}, {}},
    {"Reversible Hill", 1, 1, 1, Evaluate<ReversibleHill>, {"Keq", "Vf", "S0.5", "P0.5", "h"}, {}},
    {"Reversible Hill 1 modifier", 1, 1, 1, Evaluate<ReversibleHill1Modifier>,
     {"Keq", "Vf", "S0.5", "P0.5", "h", "M0.5", "alpha"}, {"M"}},
    {"Reversible Hill 2 modifiers", 1, 1, 1, Evaluate<ReversibleHill2Modifiers>,
     {"Keq", "Vf", "S0.5", "P0.5", "h", "Ma0.5", "alpha-a", "Mb0.5", "alpha-b", "alpha-a-b"}, {"Ma", "Mb"}},
    {"Uni Uni", 1, 1, 1, Evaluate<UniUni>, {"Kms", "Kmp", "Vf", "Keq"}, {}},
    {"Iso Uni Uni", 1, 1, 1, Evaluate<IsoUniUni>, {"Kms", "Kmp", "Kii", "Vf", "Keq"}, {}},
    {"Ordered Uni Bi", 1, 1, 2, Evaluate<OrderedUniBi>, {"Kma", "Kmp", "Kmq", "Kip", "Keq", "Vf", "Vr"}, {}},
    {"Ordered Bi Uni", 1, 2, 1, Evaluate<OrderedBiUni>, {"Kma", "Kmb", "Kmp", "Kia", "Keq", "Vf", "Vr"}, {}},
    {"Ordered Bi Bi", 1, 2, 2, Evaluate<OrderedBiBi>,
     {"Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kib", "Kip"}, {}},
    {"Ping Pong Bi Bi", 1, 2, 2, Evaluate<PingPongBiBi>, {"Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kiq"},
     {}},
};

}  // namespace

// A name already in the map keeps its record, so a second call changes nothing, and a type stored
// earlier under a built-in name hides the built-in one.
void KineticTypeDatabase::FillBuiltIn() {
  for (const BuiltInType& builtIn : kBuiltInTypes) {
    // Both counts come from the list sizes, so they cannot drift from the names set below: "Mixed
    // inhibition (rev)" gets 6 parameters and 1 modifier.
    auto type = std::make_unique<KineticType>(builtIn.name, builtIn.substrates, builtIn.products,
                                              static_cast<int32_t>(builtIn.modifierRoles.size()),
                                              static_cast<int32_t>(builtIn.parameters.size()), builtIn.rate,
                                              builtIn.reversible);
    int index = 0;
    for (const char* parameter : builtIn.parameters) type->SetParameterName(parameter, index++);
    // Roles count from 0 again. Without the restart, the only role of "Competitive inhibition
    // (rev)", which has 5 parameters, would be set at index 5 instead of 0.
    index = 0;
    for (const char* role : builtIn.modifierRoles) type->SetModifierRole(role, index++);
    Insert(std::move(type));
  }
}

// The map's transparent comparison takes the string_view as it is, without building a std::string.
// The record can be changed through the result, but the map key is a separate copy of the name, so
// renaming a record would not move its entry.
KineticType* KineticTypeDatabase::Lookup(std::string_view name) const {
  auto found = types_.find(name);
  return found == types_.end() ? nullptr : found->second.get();
}

// The record must not be null, since its name is read at once. On a clash the new record is
// destroyed when the call ends, so callers must go on with the returned pointer and not with one
// they took from the record before.
KineticType* KineticTypeDatabase::Insert(std::unique_ptr<KineticType> record) {
  // Reserves the entry with a null pointer and learns whether the name was free. The move that
  // follows cannot throw, so no null entry is left behind.
  auto [entry, inserted] = types_.try_emplace(record->name, nullptr);
  if (inserted) entry->second = std::move(record);
  return entry->second.get();
}

// Pointers from Lookup and Insert dangle afterwards, so steps that refer to these records must be
// gone or reset first.
void KineticTypeDatabase::Clear() { types_.clear(); }

// Returns copies, which outlive later changes to the map. The map's own order is the sorted order
// that KeepOnly searches by.
std::vector<std::string> KineticTypeDatabase::Names() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (const auto& [name, type] : types_) names.push_back(name);
  return names;
}

// An unsorted list could make the binary search miss a name and destroy a record still in use.
// With A, B and C stored, the list A, C destroys B and leaves the other two in place; names that
// are not stored have no effect, and an empty list destroys everything.
void KineticTypeDatabase::KeepOnly(const std::vector<std::string>& names) {
  std::erase_if(types_, [&names](const auto& entry) {
    return !std::binary_search(names.begin(), names.end(), entry.first);
  });
}

}  // namespace plexa
