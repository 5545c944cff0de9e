#pragma once

#include <cstdint>
#include <string_view>

namespace plexa {

// What the type code of an output item (model/output_item.h) names. The
// file only stores the codes; this is their meaning for the commands that
// run the file's tasks, written down once (docs/TASKS.md lists them with
// their titles). iName and jName are the names the item's record carries.
enum class OutputItemType : int32_t {
  None = 0,
  // Metabolite iName's concentration, titled "[NAME]"; adjusted by a fit,
  // its initial concentration.
  Concentration = 1,
  // Metabolite iName's initial concentration, titled "[NAME]i".
  InitialConcentration = 2,
  // A kinetic parameter of step iName. The record has no line for the
  // parameter's name, so the title names it: "STEP.PARAMETER".
  StepParameter = 3,
  // The rate of step iName, titled "J(STEP)".
  StepRate = 4,
  // The volume of compartment iName, titled "V(NAME)".
  CompartmentVolume = 5,
  // The elasticity of step iName's rate with respect to metabolite jName.
  Elasticity = 6,
  // The control of step jName over the rate of step iName.
  FluxControl = 7,
  // The control of step jName over the concentration of metabolite iName.
  ConcentrationControl = 8,
  // The stoichiometric coefficient of metabolite jName in step iName.
  Stoichiometry = 9,
  // The time of a time course, titled "Time".
  Time = 10,
  // Carries two names; no quantity of this system goes by it.
  Reserved = 11,
  // The value of the user-defined function iName.
  UserFunction = 12,
  // The conserved total of the moiety iName.
  MoietyTotal = 13,
};

// The type's meaning in a few words, for messages ("a step's rate"); codes
// outside 0 to 13 give "an unknown quantity".
std::string_view OutputItemTypeName(int32_t type);

}  // namespace plexa
