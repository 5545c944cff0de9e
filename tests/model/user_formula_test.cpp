/*
 * Checks how a list of formula tokens is linked into a tree and how that tree is evaluated for a
 * step of a model. Linking has to succeed before evaluation; its result is 0 for a valid list, and
 * the root then hangs to the left of node 0, the leading % token. The link tests print trees in
 * infix form and run the same lists through user functions, whose rules differ in places. The
 * evaluation tests compare exact long double values and expect NaN where an operand cannot be
 * found.
 */
#include "model/user_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/user_function.h"
#include "support/formula_tokens.h"

namespace plexa {
namespace {

using testing::Infix;
using testing::Tokens;

// One token list with the outcome expected from each of the two linkers. The error position is
// checked for formulas only, so it has no effect in rows where the formula is valid.
struct LinkCase {
  const char* tokens;
  // The tree of a valid list, or "" when linking must find errors.
  const char* formulaTree;
  const char* functionTree;
  int errorPosition;  // of an invalid list
};

// Lists that mean the same to formulas and functions use identifiers and
// numbers only; the last rows show where the two differ.
const LinkCase linkCases[] = {
    {"% a + b * c", "(a+(b*c))", "(a+(b*c))", 0},
    {"% a - b - c", "((a-b)-c)", "((a-b)-c)", 0},
    {"% a ^ b ^ c", "(a^(b^c))", "(a^(b^c))", 0},
    {"% a ^ b * c", "((a^b)*c)", "((a^b)*c)", 0},
    {"% a / b / c", "((a/b)/c)", "((a/b)/c)", 0},
    {"% ( a + b ) * c", "((a+b)*c)", "((a+b)*c)", 0},
    {"% - a ^ 2", "(-(a)^2)", "(-(a)^2)", 0},
    {"% !S ( a )", "S(a)", "S(a)", 0},
    {"% !l !e a", "l(e(a))", "l(e(a))", 0},
    {"% a * - b", "(a*-(b))", "(a*-(b))", 0},
    {"% ( ( a ) )", "a", "a", 0},
    {"% a", "a", "a", 0},
    {"% a +", "", "", 2},
    {"% a + * b", "", "", 2},
    {"% ( a", "", "", 3},
    // A stray closing parenthesis is never placed and never checked.
    {"% a )", "a", "a", 0},
    {"% a b", "", "", -1},
    {"% a 2", "", "", -1},
    {"% a ( b", "", "", -1},
    {"% !S", "", "", 1},
    {"% !B a", "", "B(a)", 1},
    {"% a + b ( c )", "(a+(b(c))", "", 2},
};

TEST(UserFormulaLinkTest, TreesAndErrors) {
  for (const LinkCase& c : linkCases) {
    UserFormula formula;
    formula.nodes = Tokens<FormulaNode>(c.tokens);
    const bool formulaValid = std::string(c.formulaTree) != "";
    EXPECT_EQ(formula.Link() == 0, formulaValid) << c.tokens;
    if (formulaValid) {
      // Infix puts parentheses around each operation, so precedence and associativity can be read
      // from the text: a - b - c has to give ((a-b)-c).
      EXPECT_EQ(Infix(formula.nodes, formula.nodes[0].left), c.formulaTree) << c.tokens;
    } else {
      EXPECT_EQ(formula.ErrorPosition(), c.errorPosition) << c.tokens;
    }

    UserFunction function;
    function.nodes = Tokens<FunctionNode>(c.tokens);
    const bool functionValid = std::string(c.functionTree) != "";
    EXPECT_EQ(function.Link() == 0, functionValid) << c.tokens;
    if (functionValid) {
      EXPECT_EQ(Infix(function.nodes, function.nodes[0].left), c.functionTree) << c.tokens;
    }
  }
}

TEST(UserFormulaLinkTest, RoleTokensOutsideTheTreeAreNotDetected) {
  UserFormula formula;
  // Two identifiers in a row, as in "% a b", are an error, but with role tokens the second is just
  // left out of the tree and linking reports success.
  formula.nodes = Tokens<FormulaNode>("% k0 s0");
  EXPECT_EQ(formula.Link(), 0);
  EXPECT_EQ(Infix(formula.nodes, formula.nodes[0].left), "k0");
}

TEST(UserFormulaLinkTest, LinkingAgainGivesTheSameTree) {
  UserFormula formula;
  formula.nodes = Tokens<FormulaNode>("% - a * ( b + c ) ^ 2");
  ASSERT_EQ(formula.Link(), 0);
  const std::string first = Infix(formula.nodes, formula.nodes[0].left);
  // The nodes already carry links from the first run, which must not influence the second.
  ASSERT_EQ(formula.Link(), 0);
  EXPECT_EQ(Infix(formula.nodes, formula.nodes[0].left), first);
  EXPECT_EQ(first, "(-(a)*((b+c)^2))");
}

TEST(UserFormulaLinkTest, NestingTooDeepIsAnErrorNotACrash) {
  std::string deep = "%";
  for (int i = 0; i < 100000; ++i) deep += " (";
  deep += " a";
  for (int i = 0; i < 100000; ++i) deep += " )";
  UserFormula formula;
  formula.nodes = Tokens<FormulaNode>(deep);
  EXPECT_GT(formula.Link(), 0);

  // The power operator groups to the right, so each further ^ nests one level deeper even without
  // parentheses.
  std::string powers = "% a";
  for (int i = 0; i < 100000; ++i) powers += " ^ a";
  formula.nodes = Tokens<FormulaNode>(powers);
  EXPECT_GT(formula.Link(), 0);
}

// One step with substrates 0 and 1, product 2, modifier 3 and parameters
// 0.5 and 4; the amounts are indexed through rowPosition, which is not the
// identity here.
class UserFormulaEvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.Reset(1, 4, 4, 0, 1, "t");
    Step& step = model.steps[0];
    step.substrates = {0, 1};
    step.products = {2};
    step.SetModifierCount(1);
    step.modifiers[0] = 3;
    step.SetParameterCount(2);
    step.parameters = {0.5, 4};
    model.rowPosition = {3, 2, 1, 0};
  }

  long double Evaluate(const std::string& tokens) {
    UserFormula formula;
    formula.nodes = Tokens<FormulaNode>(tokens);
    EXPECT_EQ(formula.Link(), 0) << tokens;
    return formula.Evaluate(model, amounts, 0);
  }

  Model model;
  // By row position: metabolite 0 has 7, 1 has 5, 2 has 3, 3 has 2.
  const double amounts[4] = {2, 3, 5, 7};
};

TEST_F(UserFormulaEvaluateTest, ValuesOfTheTree) {
  struct Case {
    const char* tokens;
    long double value;
  };
  // The sign binds tighter than the power, so - k1 ^ 2 is (-4)^2 = 16. In the last rows, operands
  // left out of the tree do not count, and the unknown name x and the empty parentheses give 0.
  const Case cases[] = {
      {"% s0", 7},
      {"% s1 + p0 * m0", 11},
      {"% ( s0 + s1 ) * k0", 6},
      {"% - k1 ^ 2", 16},
      {"% k1 - k0 - k1", -0.5},
      {"% 2 ^ 3 ^ 2", 512},
      {"% k1 / k0", 8},
      {"% !S ( k0 )", std::sin(0.5L)},
      {"% !C k0", std::cos(0.5L)},
      {"% !L 100", 2},
      {"% !l k1", std::log(4.0L)},
      {"% !e k0", std::exp(0.5L)},
      {"% !+ s0", 7},
      {"% k0 s0", 0.5},
      {"% s0 + s1 ( m0 )", 7},
      {"% x * 3 + 1", 1},
      {"% ( )", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Evaluate(c.tokens), c.value) << c.tokens;
}

TEST_F(UserFormulaEvaluateTest, DivisionByZeroFollowsIeee) {
  EXPECT_TRUE(std::isinf(Evaluate("% 1 / 0")));
  // The logarithm of zero is minus infinity; isinf accepts either sign.
  EXPECT_TRUE(std::isinf(Evaluate("% !l 0")));
}

// The operand computed first is held as a double: 1 + 2^-60 keeps its low
// bit in extended precision only.
TEST_F(UserFormulaEvaluateTest, FirstOperandIsHeldAsDouble) {
  model.steps[0].parameters[0] = std::ldexp(1.0, -60);
  // The sum is the left operand here, so it is rounded to a double and 2^-60 is lost. In the next
  // line it is the right operand and keeps its extended precision.
  EXPECT_EQ(Evaluate("% ( 1 + k0 ) - 1"), 0);
  EXPECT_EQ(Evaluate("% 0 - 1 + ( 1 + k0 )"), std::ldexp(1.0L, -60));
}

TEST_F(UserFormulaEvaluateTest, IndexOutsideTheStepsListsIsNotANumber) {
  // Without modifiers even m0 is out of range. The last list shows that one bad operand makes the
  // whole sum NaN.
  model.steps[0].SetModifierCount(0);
  for (const char* tokens : {"% s2", "% p1", "% m0", "% k2", "% s-1", "% s0 + k7"}) {
    EXPECT_TRUE(std::isnan(Evaluate(tokens))) << tokens;
  }
  model.steps[0].substrates[0] = 9;  // no such metabolite
  EXPECT_TRUE(std::isnan(Evaluate("% s0")));
}

TEST_F(UserFormulaEvaluateTest, LongLeftAssociativeChain) {
  // A sum groups to the left, so its tree is about 200000 levels deep on that side, yet it has to
  // link and evaluate, unlike deep nesting to the right.
  std::string sum = "% 1";
  for (int i = 1; i < 200000; ++i) sum += " + 1";
  EXPECT_EQ(Evaluate(sum), 200000);
}

TEST_F(UserFormulaEvaluateTest, RateOfAUserDefinedTypeEvaluatesItsFormula) {
  KineticType type;
  type.userDefined = 1;
  type.rate = UserFormulaRate;
  type.formula = std::make_unique<UserFormula>();
  type.formula->nodes = Tokens<FormulaNode>("% k1 * s0");
  ASSERT_EQ(type.formula->Link(), 0);
  // The rate function receives only the model, the amounts and the step index, so it reaches the
  // formula through the step's kinetic type. The result is 4 * 7 = 28.
  model.steps[0].kineticType = &type;
  EXPECT_EQ(type.rate(model, amounts, 0), 28);
  // A type that has no formula yields NaN instead of a rate.
  type.formula.reset();
  EXPECT_TRUE(std::isnan(UserFormulaRate(model, amounts, 0)));
}

}  // namespace
}  // namespace plexa
