#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "model/user_formula.h"

class KineticLaw;

namespace plexa::sbml {

class SbmlModelIndex;

// Laws longer than this, after function definitions are expanded, are
// refused: nested calls grow a short file's law exponentially.
inline constexpr std::size_t kMostFormulaTokens = 100000;

// The species of one reaction as the step lists them (a species with
// stoichiometry 2 twice), by SBML identifier.
struct ReactionSpecies {
  std::vector<std::string> substrates;
  std::vector<std::string> products;
  std::vector<std::string> modifiers;
};

// A kinetic law in the model file's formula language: the token list
// (root first, in written order, not yet linked), the formula text that
// names the type, and the step's parameters: the law's local parameters and
// the model's constant parameters under their identifiers (a local
// parameter that shadows one as "ID(local)"), the compartment
// volumes the law reads as "V(1)", "V(2)", ... and numbers the file would
// round as "c(1)", ..., each once in order of first use. Names with
// parentheses cannot clash with SBML identifiers.
struct TranslatedLaw {
  std::vector<FormulaNode> nodes;
  std::string description;
  std::vector<std::string> parameterNames;
  std::vector<double> parameterValues;
};

// Translates the math of law. A species it reads stands for its
// concentration, the amount of the step's substrate, product or modifier
// divided by its compartment's volume (its amount itself where the species
// has only substance units); a species the reaction does not list is added
// to its modifiers. Numbers that the model file's six-digit form would round
// become parameters too. Returns the translation, or what stops it, worded
// to follow "kinetic law" ("uses the csymbol time").
std::variant<TranslatedLaw, std::string> TranslateKineticLaw(const ::KineticLaw& law, const SbmlModelIndex& model,
                                                              ReactionSpecies& species);

}  // namespace plexa::sbml
