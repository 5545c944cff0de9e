#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/kinetic_type.h"

namespace plexa::sbml {

// The names a kinetic law of one step refers to: per substrate, product and
// modifier (in the step's order) the species and its compartment, and per
// parameter the local parameter.
struct StepOperands {
  struct Metabolite {
    std::string species;
    std::string compartment;
  };
  std::vector<Metabolite> substrates;
  std::vector<Metabolite> products;
  std::vector<Metabolite> modifiers;
  std::vector<std::string> parameters;
};

// The rate law of a built-in kinetic type as an SBML Level 3 infix formula,
// term by term as the law computes it: a metabolite's amount x is written
// (species * compartment), its volume as the compartment, its concentration
// x / volume as the species itself. Empty when rate is no built-in law or
// the step lacks an operand the law reads.
std::optional<std::string> BuiltInRateLawText(RateFunction rate, const StepOperands& operands);

}  // namespace plexa::sbml
