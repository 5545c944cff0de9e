/*
 * Turns the initial assignments and rules of an SBML model into the model's own rules.
 * RuleImporter passes each one through the same steps: resolve the assigned variable, translate
 * the math with TranslateMath, convert it where the species is counted in amounts, and store it.
 * SymbolOf resolves identifiers for targets and math alike and enters a parameter into the result
 * at its first use. A refusal goes to the blockers and the import carries on, so one run reports
 * the obstacles of many rules.
 */
#include "sbml/rule_import.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sbml/import_blockers.h"
#include "sbml/rule_math.h"
#include "sbml/sbml_model_index.h"

namespace plexa::sbml {
namespace {

// Collects plain AST_NAME nodes over the whole tree. The csymbols and the names of called
// functions have other node types and are left out.
void NamesIn(const ::ASTNode& node, std::unordered_set<std::string>& names) {
  if (node.getType() == AST_NAME && node.getName() != nullptr) names.insert(node.getName());
  for (unsigned i = 0; i < node.getNumChildren(); ++i) NamesIn(*node.getChild(i), names);
}

// The global names the kinetic laws read, their local parameters aside.
std::unordered_set<std::string> NamesReadByLaws(const ::Model& sbml) {
  std::unordered_set<std::string> read;
  for (unsigned i = 0; i < sbml.getNumReactions(); ++i) {
    const ::KineticLaw* law = sbml.getReaction(i)->getKineticLaw();
    // A reaction may come without a law, and a law without math; neither reads a name.
    if (law == nullptr || law->getMath() == nullptr) continue;
    // Each law gets a set of its own, because a local parameter hides a global name in that law
    // alone: if one law has a local k and another reads the global k, k must stay in the result.
    std::unordered_set<std::string> names;
    NamesIn(*law->getMath(), names);
    for (unsigned j = 0; j < law->getNumLocalParameters(); ++j) names.erase(law->getLocalParameter(j)->getId());
    read.merge(names);
  }
  return read;
}

// Works through one model once: the parameter table and the rules build up in result_, which
// Import moves out at the end.
class RuleImporter {
 public:
  RuleImporter(const ::Model& sbml, const SbmlModelIndex& index, ImportBlockers& blockers)
      : sbml_(sbml), index_(index), blockers_(blockers), readByLaws_(NamesReadByLaws(sbml)) {
    for (unsigned i = 0; i < sbml.getNumCompartments(); ++i) {
      // A Volume symbol carries the compartment's position in the SBML list, so the imported model
      // has to keep its compartments in that order.
      compartmentPositions_[sbml.getCompartment(i)->getId()] = static_cast<int32_t>(i);
    }
    result_.ruleDriven.assign(sbml.getNumSpecies(), 0);
  }

  // Initial assignments come first, then the rules in document order; the stored rules keep this
  // sequence.
  ImportedRules Import() {
    for (unsigned i = 0; i < sbml_.getNumInitialAssignments(); ++i) {
      const ::InitialAssignment& assignment = *sbml_.getInitialAssignment(i);
      Add(RuleKind::InitialAssignment, assignment.getSymbol(), assignment.getMath());
    }
    for (unsigned i = 0; i < sbml_.getNumRules(); ++i) {
      const ::Rule& rule = *sbml_.getRule(i);
      if (rule.isAlgebraic()) {
        // An algebraic rule has no variable to name it by, so it is reported by its place counted
        // from 1: the rule at i = 2 is "#3".
        blockers_.Add("algebraic rule", fmt::format("#{}", i + 1));
        continue;
      }
      Add(rule.isRate() ? RuleKind::Rate : RuleKind::Assignment, rule.getVariable(), rule.getMath());
    }
    return std::move(result_);
  }

 private:
  static const char* KindText(RuleKind kind) {
    switch (kind) {
      case RuleKind::Assignment: return "assignment rule for";
      case RuleKind::Rate: return "rate rule for";
      case RuleKind::InitialAssignment: break;
    }
    return "initial assignment to";
  }

  void Add(RuleKind kind, const std::string& variable, const ::ASTNode* math) {
    const char* kindText = KindText(kind);
    // Checked before the target, so a rule without math blocks nothing even where its variable
    // could not be assigned.
    if (math == nullptr) {
      // SBML gives a rule or an assignment without math no effect.
      result_.withoutMath.push_back(std::string(kindText) + " " + variable);
      return;
    }
    // The target is resolved before the math, so a newly met parameter that is assigned gets its
    // index ahead of those its math reads.
    const auto target = Variable(kind, variable);
    if (const auto* stop = std::get_if<std::string>(&target)) return blockers_.Add(kindText, variable, *stop);
    auto translated = TranslateMath(*math, index_, [this](const std::string& id) { return SymbolOf(id); });
    if (const auto* stop = std::get_if<std::string>(&translated)) {
      return blockers_.Add(kindText, variable, "whose math " + *stop);
    }
    Rule rule{kind, std::get<Symbol>(target), std::move(std::get<Expression>(translated))};
    const ::Species* species = index_.Species(variable);
    // The math yields an amount here while the target is a concentration. With the code in postfix
    // order, pushing the volume and applying Quotient divides the whole math: for the assignment 6
    // in a volume of 2, the species is held at 6 / 2 = 3.
    if (species != nullptr && species->getHasOnlySubstanceUnits()) {
      rule.math.PushSymbol(std::get<Symbol>(SymbolOf(species->getCompartment())));
      rule.math.Apply(Operation::Quotient, 2);
    }
    // An initial assignment sets just the starting value, after which reactions may still change
    // the species, so it does not count as driving it.
    if (species != nullptr && kind != RuleKind::InitialAssignment) {
      result_.ruleDriven[index_.SpeciesPosition(variable)] = 1;
    }
    result_.rules.rules.push_back(std::move(rule));
  }

  // What a rule may assign, or why not, worded to follow the rule's title.
  std::variant<Symbol, std::string> Variable(RuleKind kind, const std::string& id) {
    if (index_.Compartment(id) != nullptr && kind == RuleKind::InitialAssignment) {
      return std::string("of a compartment, whose size the species and the kinetic laws hold as a number");
    }
    // This reads the set gathered in the constructor, where a law's local parameters no longer
    // appear, so a parameter hidden in each law by a local one can still be assigned.
    if (index_.Parameter(id) != nullptr && kind == RuleKind::InitialAssignment && readByLaws_.contains(id)) {
      return std::string("of a parameter that a kinetic law reads, which holds its value as a number");
    }
    const auto symbol = SymbolOf(id);
    // A number is no target: a constant species reference resolves to a double in math but falls
    // through to the refusal below.
    if (const auto* found = std::get_if<Symbol>(&symbol)) return *found;
    // libSBML's look-up by id has no const form; it changes nothing.
    const ::SBase* element = const_cast<::Model&>(sbml_).getElementBySId(id);
    if (element != nullptr && element->getTypeCode() == SBML_SPECIES_REFERENCE) {
      return std::string("on the stoichiometry of a species reference");
    }
    return std::string("on an element that is no species, compartment or parameter");
  }

  // Gives a symbol, a number or a refusal. The refusal is worded for math, so Variable drops it
  // and words its own for a target.
  std::variant<Symbol, double, std::string> SymbolOf(const std::string& id) {
    if (const int position = index_.SpeciesPosition(id); position >= 0) {
      return Symbol{SymbolKind::Concentration, position};
    }
    if (const auto found = compartmentPositions_.find(id); found != compartmentPositions_.end()) {
      return Symbol{SymbolKind::Volume, found->second};
    }
    if (const ::Parameter* parameter = index_.Parameter(id)) return Symbol{SymbolKind::Parameter, ParameterIndex(*parameter)};
    // Reactions are tested before the general look-up so that the message can name the reaction.
    if (sbml_.getReaction(id) != nullptr) return "uses the rate of the reaction " + id;
    // libSBML's look-up by id has no const form; it changes nothing.
    const ::SBase* element = const_cast<::Model&>(sbml_).getElementBySId(id);
    if (element != nullptr && element->getTypeCode() == SBML_SPECIES_REFERENCE) {
      // The type code checked above is what makes this downcast valid.
      const auto* reference = static_cast<const ::SpeciesReference*>(element);
      // A constant reference stands for its stoichiometry, a number.
      if (reference->getConstant() && reference->isSetStoichiometry()) return reference->getStoichiometry();
      return "uses the stoichiometry of the species reference " + id + ", which is not constant";
    }
    return "uses the symbol " + id + ", which names no species, compartment or parameter";
  }

  int32_t ParameterIndex(const ::Parameter& parameter) {
    // The emplace does the look-up and the insertion in one step; the 0 is a placeholder until the
    // real index is set. If k2 is met first and k1 next, k2 gets 0 and k1 gets 1, whatever their
    // order in the SBML model.
    auto [found, added] = parameterPositions_.emplace(parameter.getId(), 0);
    if (!added) return found->second;
    found->second = static_cast<int32_t>(result_.rules.parameters.size());
    // NaN marks a parameter without a value; the export leaves the value attribute out for it.
    result_.rules.parameters.push_back({parameter.getId(), parameter.isSetValue() ? parameter.getValue() : std::nan(""),
                                        parameter.getConstant()});
    return found->second;
  }

  const ::Model& sbml_;
  const SbmlModelIndex& index_;
  ImportBlockers& blockers_;
  const std::unordered_set<std::string> readByLaws_;
  std::unordered_map<std::string, int32_t> compartmentPositions_;
  std::unordered_map<std::string, int32_t> parameterPositions_;
  ImportedRules result_;
};

}  // namespace

ImportedRules ImportRules(const ::Model& sbml, const SbmlModelIndex& index, ImportBlockers& blockers) {
  return RuleImporter(sbml, index, blockers).Import();
}

}  // namespace plexa::sbml
