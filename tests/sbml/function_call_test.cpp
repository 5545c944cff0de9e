/*
 * Expands calls of an SBML function definition and compares the result as formula text. Each case
 * parses a lambda and a call, puts the lambda into a definition named f, and prints the expanded
 * tree.
 */
#include "sbml/function_call.h"

#include <gtest/gtest.h>
#include <sbml/SBMLTypes.h>

#include <memory>
#include <string>

namespace plexa::sbml {
namespace {

std::string Text(const ::ASTNode& node) {
  char* text = SBML_formulaToL3String(&node);
  std::string result(text);
  // libSBML allocates the text with malloc and leaves it to the caller, hence the copy and free.
  free(text);
  return result;
}

// The arguments name model symbols called like the bound variables, which
// a substitution of one variable at a time would replace again.
TEST(FunctionCallTest, ArgumentsReplaceTheBoundVariablesAllAtOnce) {
  struct Case {
    const char* lambda;
    const char* call;
    const char* expanded;
  };
  // In the first case, replacing x by y and then y by x would give piecewise(x, x, z). An inner f
  // in an argument stays unexpanded.
  const Case cases[] = {
      {"lambda(x, y, z, piecewise(x, y, z))", "f(y, x, z)", "piecewise(y, x, z)"},
      {"lambda(x, y, z, piecewise(x, y, z))", "f(f(2, y > 1.49, 1), x <= 0.49, 0)",
       "piecewise(f(2, y > 1.49, 1), x <= 0.49, 0)"},
      {"lambda(x, y, x - y)", "f(y + 1, x * 2)", "y + 1 - x * 2"},
      {"lambda(x, x)", "f(y)", "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ::FunctionDefinition function(3, 2);
    function.setId("f");
    const std::unique_ptr<::ASTNode> lambda(SBML_parseL3Formula(c.lambda));
    ASSERT_NE(lambda, nullptr);
    function.setMath(lambda.get());
    const std::unique_ptr<::ASTNode> call(SBML_parseL3Formula(c.call));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Text(*ExpandedCall(function, *call)), c.expanded);
  }
}

}  // namespace
}  // namespace plexa::sbml
