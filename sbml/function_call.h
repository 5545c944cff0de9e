#pragma once

#include <memory>

class ASTNode;
class FunctionDefinition;

namespace plexa::sbml {

// The body of function with the arguments of call put in place of its bound
// variables, all at once: an argument that names a model symbol called like
// a later bound variable (f(x, y) called as f(y, 1)) keeps that symbol. The
// call must give one argument per bound variable.
std::unique_ptr<::ASTNode> ExpandedCall(const ::FunctionDefinition& function,
                                               const ::ASTNode& call);

}  // namespace plexa::sbml
