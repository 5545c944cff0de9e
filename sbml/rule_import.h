#pragma once

#include <string>
#include <vector>

#include "model/rules.h"

class Model;

namespace plexa::sbml {

class ImportBlockers;
class SbmlModelIndex;

// The rules and initial assignments of an SBML model as the model holds
// them, with the parameters they assign or read. A rule on a species with
// only substance units assigns its amount: it is held on the species'
// concentration, its math divided by the compartment's volume (compartments
// keep their size). What cannot be held is added to blockers: algebraic
// rules, rules on species references, math the expressions lack (a
// constant species reference in math is its stoichiometry), and
// initial assignments to compartments or to parameters that a kinetic law
// reads, whose values the laws and the species hold as numbers.
struct ImportedRules {
  ModelRules rules;
  // Per species, whether an assignment rule or a rate rule changes it
  // instead of the reactions.
  std::vector<char> ruleDriven;
  // The rules and assignments without math, which SBML gives no effect:
  // "assignment rule for p".
  std::vector<std::string> withoutMath;
};

ImportedRules ImportRules(const ::Model& sbml, const SbmlModelIndex& index, ImportBlockers& blockers);

}  // namespace plexa::sbml
