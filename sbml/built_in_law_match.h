#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "sbml/rate_law_text.h"

class ASTNode;

namespace plexa {
class KineticType;
class KineticTypeDatabase;
}

namespace plexa::sbml {

// Recognises kinetic laws that are exactly one of the built-in rate laws,
// term by term as the export writes them. Each built-in law is written and
// read through MathML once per shape of step (counts of substrates,
// products and modifiers) with stand-in names, and a law is compared with
// that tree node by node, the stand-ins read as the reaction's species,
// compartments and local parameters: libSBML's MathML writer per law and
// candidate made large imports slow. The candidates are the built-in types
// of the database given.
class BuiltInLawMatcher {
 public:
  explicit BuiltInLawMatcher(const KineticTypeDatabase& types);
  ~BuiltInLawMatcher();

  // The built-in type whose parameter names are parameterNames and whose
  // law over operands is math; of several, one whose reversibility is
  // reversible. Null when there is none.
  const KineticType* Match(const ::ASTNode& math, const StepOperands& operands,
                           const std::vector<std::string>& parameterNames, bool reversible);

 private:
  using Shape = std::tuple<const KineticType*, std::size_t, std::size_t, std::size_t>;
  // The law of the type over stand-in names, or null where the type has no
  // law text for the shape.
  const ::ASTNode* Template(const KineticType& type, const StepOperands& operands);

  const KineticTypeDatabase& types_;
  std::map<Shape, std::unique_ptr<::ASTNode>> templates_;
};

}  // namespace plexa::sbml
