/*
 * Checks an SBML model against what the model file can hold. FindBlockers goes through the model
 * by kind of element and adds each finding to the caller's ImportBlockers instead of stopping at
 * the first; the order of its passes is the order in which the groups appear in the text.
 * Reactions are judged by Multiplicity, which takes its factor from ConversionFactor; a NaN from
 * there passes through the product and has to fail the later tests. NoteUnreadParameters stands
 * apart: it refuses nothing and shows at most one note.
 */
#include "sbml/model_checks.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/message_sink.h"
#include "sbml/import_blockers.h"
#include "sbml/sbml_model_index.h"

namespace plexa::sbml {
namespace {

// The factor of a species' changes: its own conversion factor, else the
// model's, else 1; NaN when the factor is no constant parameter.
double ConversionFactor(const ::Species& species, const ::Model& model, const SbmlModelIndex& index) {
  // The last branch is a temporary, so the whole conditional yields a string by value; binding it
  // to the const reference keeps it alive until the function returns.
  const std::string& id = species.isSetConversionFactor() ? species.getConversionFactor()
                          : model.isSetConversionFactor() ? model.getConversionFactor()
                                                          : std::string();
  if (id.empty()) return 1;
  const ::Parameter* factor = index.Parameter(id);
  if (factor == nullptr || !factor->getConstant()) return std::nan("");
  return factor->getValue();
}

bool Finite(double value) { return std::isfinite(value); }

// Values that no simulation can start from.
void UnusableValues(const ::Model& model, ImportBlockers& blockers) {
  for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
    const ::Compartment* compartment = model.getCompartment(i);
    if (compartment->isSetSize() && !Finite(compartment->getSize())) {
      blockers.Add("compartment", compartment->getId(), "whose size is not finite");
    }
  }
  for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
    const ::Species* species = model.getSpecies(i);
    // A species with neither value set is let through, so the value read for it is not judged.
    // Where both are set, the concentration is the one checked.
    const bool unset = !species->isSetInitialConcentration() && !species->isSetInitialAmount();
    const double value = species->isSetInitialConcentration() ? species->getInitialConcentration()
                                                                : species->getInitialAmount();
    if (!unset && !Finite(value)) blockers.Add("species", species->getId(), "whose initial value is not finite");
  }
  for (unsigned i = 0; i < model.getNumParameters(); ++i) {
    const ::Parameter* parameter = model.getParameter(i);
    if (parameter->isSetValue() && !Finite(parameter->getValue())) {
      blockers.Add("parameter", parameter->getId(), "whose value is not finite");
    }
  }
  for (unsigned i = 0; i < model.getNumReactions(); ++i) {
    const ::KineticLaw* law = model.getReaction(i)->getKineticLaw();
    // A reaction without a law has no local parameters to look at; the null test in the loop
    // condition skips it here, and ReactionShape reports it.
    for (unsigned j = 0; law != nullptr && j < law->getNumLocalParameters(); ++j) {
      const ::LocalParameter* parameter = law->getLocalParameter(j);
      if (parameter->isSetValue() && !Finite(parameter->getValue())) {
        blockers.Add("local parameter", model.getReaction(i)->getId() + "." + parameter->getId(),
                     "whose value is not finite");
      }
    }
  }
}

// An identifier given to two elements makes every reference to it
// ambiguous.
void DuplicateIds(const ::Model& model, ImportBlockers& blockers) {
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> reported;
  const auto see = [&](const ::SBase& element) {
    // An element without an identifier cannot clash. For an identifier given three times, the
    // first element enters seen, the second is reported, and the third finds it in reported
    // already, so the text names it once.
    if (!element.isSetId() || seen.insert(element.getId()).second) return;
    if (reported.insert(element.getId()).second) blockers.Add("identifier", element.getId(), "given twice");
  };
  for (unsigned i = 0; i < model.getNumFunctionDefinitions(); ++i) see(*model.getFunctionDefinition(i));
  for (unsigned i = 0; i < model.getNumCompartments(); ++i) see(*model.getCompartment(i));
  for (unsigned i = 0; i < model.getNumSpecies(); ++i) see(*model.getSpecies(i));
  for (unsigned i = 0; i < model.getNumParameters(); ++i) see(*model.getParameter(i));
  // Species references can carry identifiers of their own, so they are compared with the rest.
  // Local parameters are left out on purpose: one may share its name with a global parameter,
  // which it then shadows within its law.
  for (unsigned i = 0; i < model.getNumReactions(); ++i) {
    const ::Reaction* reaction = model.getReaction(i);
    see(*reaction);
    for (unsigned j = 0; j < reaction->getNumReactants(); ++j) see(*reaction->getReactant(j));
    for (unsigned j = 0; j < reaction->getNumProducts(); ++j) see(*reaction->getProduct(j));
    for (unsigned j = 0; j < reaction->getNumModifiers(); ++j) see(*reaction->getModifier(j));
  }
}

void ReactionShape(const ::Reaction& reaction, const ::Model& model, const SbmlModelIndex& index,
                   ImportBlockers& blockers) {
  if (!reaction.isSetKineticLaw()) blockers.Add("reaction", reaction.getId(), "without a kinetic law");
  double entries = 0;
  const auto check = [&](const ::SimpleSpeciesReference& reference, bool stoichiometric) {
    const ::Species* species = index.Species(reference.getSpecies());
    if (species == nullptr) {
      blockers.Add("reaction", reaction.getId(), "naming the species " + reference.getSpecies() + ", which does not exist");
      // Without the species there is no conversion factor to apply, so the reference is neither
      // counted nor tested further.
      return;
    }
    const double n = Multiplicity(reference, model, index);
    // Modifiers add 1 each to the count, but they return on the next line because they have no
    // stoichiometry to test.
    entries += n;
    if (!stoichiometric) return;
    // The cast is valid only because true is passed for reactants and products alone, which
    // libSBML holds as SpeciesReference; a modifier is another class.
    const auto* full = static_cast<const ::SpeciesReference*>(&reference);
    // The test is on the product, not on the stoichiometry alone: 0.5 with a factor of 2 gives 1
    // and passes, while 1 with a factor of 0.5 is refused. Writing !(n >= 1) rather than n < 1
    // also catches NaN, for which both comparisons are false.
    if (full->isSetStoichiometryMath() || !(n >= 1) || n != std::floor(n) || n > kMostEntriesPerReaction) {
      const double factor = ConversionFactor(*species, model, index);
      // With a factor other than 1 the text gives stoichiometry and factor apart, since their
      // product, such as 0.5 from 1 times 0.5, is a number the user would not find in the
      // document.
      blockers.Add("reaction", reaction.getId(),
                   factor == 1 ? fmt::format("with stoichiometry {} of {}", n, reference.getSpecies())
                               : fmt::format("with stoichiometry {} of {} (times its conversion factor {})",
                                             full->getStoichiometry(), reference.getSpecies(), factor));
    }
  };
  for (unsigned j = 0; j < reaction.getNumReactants(); ++j) check(*reaction.getReactant(j), true);
  for (unsigned j = 0; j < reaction.getNumProducts(); ++j) check(*reaction.getProduct(j), true);
  for (unsigned j = 0; j < reaction.getNumModifiers(); ++j) check(*reaction.getModifier(j), false);
  // Each reference may be within the limit and the sum still beyond it: 600 of one species and 600
  // of another make 1200. A NaN sum compares false here, but check has reported the reference that
  // caused it.
  if (entries > kMostEntriesPerReaction) {
    blockers.Add("reaction", reaction.getId(),
                 fmt::format("with more than {} species entries", kMostEntriesPerReaction));
  }
}

// Collects the plain symbols of a formula through its whole tree. The name of a called function is
// not of type AST_NAME and stays out, while the arguments of the call are visited as children.
void NamesIn(const ::ASTNode& node, std::unordered_set<std::string>& names) {
  if (node.getType() == AST_NAME && node.getName() != nullptr) names.insert(node.getName());
  for (unsigned i = 0; i < node.getNumChildren(); ++i) NamesIn(*node.getChild(i), names);
}

}  // namespace

double Multiplicity(const ::SimpleSpeciesReference& reference, const ::Model& model, const SbmlModelIndex& index) {
  const auto* stoichiometric = dynamic_cast<const ::SpeciesReference*>(&reference);
  // The cast gives null for a modifier, which is listed once whatever the conversion factor.
  if (stoichiometric == nullptr) return 1;
  const ::Species* species = index.Species(reference.getSpecies());
  // An unknown species counts with factor 1, so this can be called before the reference has been
  // checked.
  const double factor = species != nullptr ? ConversionFactor(*species, model, index) : 1;
  return stoichiometric->getStoichiometry() * factor;
}

void NoteUnreadParameters(const ::Model& model, const std::unordered_set<std::string>& kept, MessageSink& messages) {
  std::unordered_set<std::string> read;
  for (unsigned i = 0; i < model.getNumReactions(); ++i) {
    const ::KineticLaw* law = model.getReaction(i)->getKineticLaw();
    if (law == nullptr || law->getMath() == nullptr) continue;
    std::unordered_set<std::string> names;
    NamesIn(*law->getMath(), names);
    // A local parameter hides the global one of the same name in its own law only. The names are
    // therefore gathered per law and the local ones erased before the merge: if one law has a
    // local k and another reads the global k, k still counts as read.
    for (unsigned j = 0; j < law->getNumLocalParameters(); ++j) names.erase(law->getLocalParameter(j)->getId());
    read.merge(names);
  }
  std::vector<std::string> unread;
  for (unsigned i = 0; i < model.getNumParameters(); ++i) {
    const std::string& id = model.getParameter(i)->getId();
    if (!read.contains(id) && !kept.contains(id)) unread.push_back(id);
  }
  if (unread.empty()) return;
  std::string list;
  for (const std::string& id : unread) list += (list.empty() ? "" : ", ") + id;
  messages.Show(Severity::Note, fmt::format("No kinetic law reads the parameter{} {}: the model file keeps global "
                                              "parameters only in the laws that read them, so {} left out.",
                                              unread.size() == 1 ? "" : "s", list,
                                              unread.size() == 1 ? "it is" : "they are"));
}

void FindBlockers(const ::Model& model, const SbmlModelIndex& index, ImportBlockers& blockers) {
  for (unsigned i = 0; i < model.getNumEvents(); ++i) {
    const ::Event* event = model.getEvent(i);
    // Events without an identifier are named by their place counted from 1, so the second reads
    // "#2" and can be told from the others.
    blockers.Add("event", event->isSetId() ? event->getId() : fmt::format("#{}", i + 1));
  }
  for (unsigned i = 0; i < model.getNumConstraints(); ++i) blockers.Add("constraint", fmt::format("#{}", i + 1));
  for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
    const ::Compartment* compartment = model.getCompartment(i);
    if (!compartment->getConstant()) blockers.Add("compartment", compartment->getId(), "of changing size");
  }
  for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
    const ::Species* species = model.getSpecies(i);
    if (index.Compartment(species->getCompartment()) == nullptr) {
      blockers.Add("species", species->getId(), "in the compartment " + species->getCompartment() + ", which does not exist");
    }
    // This names the species itself, even if no reaction lists it; reactions that do list it as
    // substrate or product are reported as well.
    if (std::isnan(ConversionFactor(*species, model, index))) {
      blockers.Add("species", species->getId(), "whose conversion factor is no constant parameter");
    }
  }
  for (unsigned i = 0; i < model.getNumReactions(); ++i) ReactionShape(*model.getReaction(i), model, index, blockers);
  UnusableValues(model, blockers);
  DuplicateIds(model, blockers);
}

}  // namespace plexa::sbml
