#include "sbml/function_call.h"

#include <sbml/SBMLTypes.h>

#include <string>

namespace plexa::sbml {

std::unique_ptr<::ASTNode> ExpandedCall(const ::FunctionDefinition& function, const ::ASTNode& call) {
  std::unique_ptr<::ASTNode> body(function.getBody()->deepCopy());
  // libSBML replaces one bound variable at a time, which would also replace
  // the names that the arguments put in before. Each bound variable first
  // becomes a name no SBML identifier can have ('#' is no character of one).
  const unsigned count = call.getNumChildren();
  for (unsigned i = 0; i < count; ++i) {
    ::ASTNode placeholder(AST_NAME);
    placeholder.setName(("#" + std::to_string(i)).c_str());
    body->replaceArgument(function.getArgument(i)->getName(), &placeholder);
  }
  for (unsigned i = 0; i < count; ++i) body->replaceArgument("#" + std::to_string(i), call.getChild(i));
  return body;
}

}  // namespace plexa::sbml
