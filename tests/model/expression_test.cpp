/*
 * Tests Expression, a postfix program over constants and symbols, by building it from short texts.
 * Postfix turns a text into pushes and operations, and ValueOf evaluates the result at fixed
 * parameter values through a slot table. The cases cover values, the warning about jumps, symbol
 * lists, equality, completeness, the checks that end the process, and the infix text.
 */
#include "model/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace plexa {
namespace {

// Builds an expression from postfix text: numbers, one-letter parameters
// (a is parameter 0, b parameter 1, ...), "t" for the time, and operations
// as "NAME/COUNT" ("plus/2", "minus/1").
Expression Postfix(const std::string& text) {
  // Built once, on the first call. Without the separate name for negation, difference and negation
  // would share one key and the later of the two would replace the other.
  static const std::map<std::string, Operation> byName = [] {
    std::map<std::string, Operation> names;
    // Relies on the enumerators from Sum to ArcCoth being consecutive; an operation outside that
    // range cannot be named in a test text.
    for (int o = static_cast<int>(Operation::Sum); o <= static_cast<int>(Operation::ArcCoth); ++o) {
      const auto operation = static_cast<Operation>(o);
      // Difference and negation share the MathML name; negation is "neg".
      names[operation == Operation::Negate ? "neg" : OperationName(operation)] = operation;
    }
    return names;
  }();
  Expression expression;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // The order of these checks matters: "t" must be caught before the one-letter parameters, or
    // it would become parameter 19. Whatever is left goes to std::stod, which throws on a misspelt
    // word, just as byName.at does on an unknown operation.
    const auto slash = word.find('/');
    if (slash != std::string::npos) {
      // The operand count is part of the text because many operations take a varying number:
      // "plus/0" is 0 and "plus/3" adds three values.
      expression.Apply(byName.at(word.substr(0, slash)), std::stoi(word.substr(slash + 1)));
    } else if (word == "t") {
      expression.PushSymbol({SymbolKind::Time, 0});
    } else if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z') {
      expression.PushSymbol({SymbolKind::Parameter, word[0] - 'a'});
    } else {
      expression.PushConstant(std::stod(word));
    }
  }
  return expression;
}

// Parameters a, b, c, d are 2, 3, 5, 0.5 and the time is 7.
long double ValueOf(const Expression& expression) {
  // Test texts evaluated here may use only a to d as parameters: e would read the time's place,
  // and later letters would read past the array.
  const double values[] = {2, 3, 5, 0.5, 7};
  std::vector<int32_t> slots;
  // Slot k belongs to the k-th listed symbol, so the table must follow the order of Symbols(). For
  // "t a" it is 4, 0.
  for (const Symbol& symbol : expression.Symbols()) slots.push_back(symbol.kind == SymbolKind::Time ? 4 : symbol.index);
  return expression.Evaluate(values, slots.data());
}

struct ValueCase {
  const char* postfix;
  long double expected;
};

TEST(ExpressionTest, EvaluatesEachOperationInExtendedPrecision) {
  using R = long double;
  // The expected values are computed in long double throughout, since 1.0 / 3 in double would miss
  // the tolerance where long double is wider. Operand order shows in the uneven cases: root takes
  // the degree first (3 27 is the cube root of 27) and log the base first. Quotient and remainder
  // truncate toward zero, so -7 by 2 gives -3 and -1.
  const ValueCase cases[] = {
      {"a b c times/2 plus/2", 17},
      {"a b c plus/3 a times/2", 20},
      {"plus/0", 0},
      {"times/0", 1},
      {"c a minus/2 b minus/2", 0},
      {"a neg/1", -2},
      {"1 b divide/2", R(1) / 3},
      {"a d power/2", std::pow(R(2), R(0.5))},
      {"3 27 root/2", std::pow(R(27), 1 / R(3))},
      {"a 8 log/2", std::log(R(8)) / std::log(R(2))},
      {"100 log10/1", 2},
      {"t exp/1 ln/1", std::log(std::exp(R(7)))},
      {"-7 a rem/2", -1},
      {"-7 a quotient/2", -3},
      {"5 factorial/1", 120},
      {"-2.5 abs/1 floor/1 d ceiling/1 plus/2", 3},
      {"a b c max/3 a b c min/3 minus/2", 3},
      {"d sec/1", 1 / std::cos(R(0.5))},
      {"d csc/1 d cot/1 minus/2", 1 / std::sin(R(0.5)) - 1 / std::tan(R(0.5))},
      {"d sech/1 d csch/1 d coth/1 plus/3", 1 / std::cosh(R(0.5)) + 1 / std::sinh(R(0.5)) + 1 / std::tanh(R(0.5))},
      {"a arcsec/1 a arccsc/1 a arccot/1 plus/3",
       std::acos(1 / R(2)) + std::asin(1 / R(2)) + std::atan(1 / R(2))},
      {"d arcsech/1 a arccsch/1 a arccoth/1 plus/3",
       std::acosh(1 / R(0.5)) + std::asinh(1 / R(2)) + std::atanh(1 / R(2))},
      {"d arcsin/1 d arccos/1 d arctan/1 plus/3", std::asin(R(0.5)) + std::acos(R(0.5)) + std::atan(R(0.5))},
      {"d arcsinh/1 a arccosh/1 d arctanh/1 plus/3", std::asinh(R(0.5)) + std::acosh(R(2)) + std::atanh(R(0.5))},
      {"d sin/1 d cos/1 d tan/1 d sinh/1 d cosh/1 d tanh/1 plus/6",
       std::sin(R(0.5)) + std::cos(R(0.5)) + std::tan(R(0.5)) + std::sinh(R(0.5)) + std::cosh(R(0.5)) +
           std::tanh(R(0.5))},
      // Relations chain over every neighbouring pair.
      {"a b c lt/3", 1},
      {"a c b lt/3", 0},
      {"a a b leq/3", 1},
      {"c b a gt/3", 1},
      {"c c geq/2", 1},
      {"a a a eq/3", 1},
      {"a b neq/2", 1},
      {"a lt/1", 1},
      // Logicals take any value but 0 as true.
      {"a d and/2", 1},
      {"a 0 and/2", 0},
      {"and/0", 1},
      {"or/0", 0},
      {"0 d or/2", 1},
      {"a b c xor/3", 1},
      {"a b xor/2", 0},
      {"0 not/1 a not/1 plus/2", 1},
      {"0 0 implies/2 a 0 implies/2 plus/2", 1},
      // The first value whose condition holds, else the otherwise.
      {"a 0 b 1 c piecewise/5", 3},
      {"a 0 b 0 c piecewise/5", 5},
      {"a t 5 gt/2 b piecewise/3", 2},
  };
  // Completeness is asserted before the value is asked for, because Evaluate ends the process on
  // an incomplete expression.
  for (const ValueCase& c : cases) {
    const Expression expression = Postfix(c.postfix);
    ASSERT_TRUE(expression.Complete()) << c.postfix;
    // Within a few units of the last place of a long double, far below
    // what a double would give; the compiler folds the expected values
    // exactly where the library rounds.
    const long double tolerance = 4 * std::numeric_limits<long double>::epsilon() * std::fabs(c.expected);
    // The tolerance is relative, so a case that expects 0 must come out exactly 0; hence "at most"
    // and not "less than". A NaN fails the comparison as well.
    EXPECT_LE(std::fabs(ValueOf(expression) - c.expected), tolerance) << c.postfix;
  }
}

TEST(ExpressionTest, PiecewiseWithoutAHoldingConditionOrOtherwiseIsNaN) {
  EXPECT_TRUE(std::isnan(ValueOf(Postfix("a 0 piecewise/2"))));
  EXPECT_TRUE(std::isnan(ValueOf(Postfix("piecewise/0"))));
}

// What the integrator must be warned of: a value that jumps while its
// symbols change smoothly.
TEST(ExpressionTest, CanJumpWhereAnOperationIsNotContinuous) {
  // abs has a kink at 0 but no jump, so it must not raise the warning.
  const std::pair<const char*, bool> cases[] = {
      {"a b times/2 t sin/1 plus/2", false}, {"a abs/1 exp/1", false}, {"a ceiling/1", true},
      {"a floor/1", true},  {"a factorial/1", true},  {"a b rem/2", true},
      {"t 5 lt/2", true},   {"a 1 t 5 lt/2 0 piecewise/3", true},   {"a b and/2", true},
  };
  for (const auto& [postfix, jumps] : cases) EXPECT_EQ(Postfix(postfix).CanJump(), jumps) << postfix;
}

TEST(ExpressionTest, SymbolsAreListedOnceAndReadThroughTheirSlots) {
  // c is used twice but listed once, and the list keeps the order of first use: c, a, t. With the
  // slots below, the value is 30 + 10 * 30 + 20 = 350.
  const Expression expression = Postfix("c a c times/2 plus/2 t plus/2");
  const std::vector<Symbol> expected = {{SymbolKind::Parameter, 2}, {SymbolKind::Parameter, 0}, {SymbolKind::Time, 0}};
  EXPECT_EQ(expression.Symbols(), expected);
  EXPECT_TRUE(expression.Reads({SymbolKind::Parameter, 0}));
  EXPECT_FALSE(expression.Reads({SymbolKind::Parameter, 1}));
  const double values[] = {10, 20, 30};
  const int32_t slots[] = {2, 0, 1};  // c -> 30, a -> 10, t -> 20
  EXPECT_EQ(expression.Evaluate(values, slots), 30 + 10 * 30 + 20);
}

TEST(ExpressionTest, DeepProgramsLeaveTheInlineStack) {
  Expression expression;
  // All 200 constants are pushed before the single sum, so the stack must hold 200 values at once.
  // No symbol is read, which is why Evaluate can be given null pointers.
  for (int i = 1; i <= 200; ++i) expression.PushConstant(i);
  expression.Apply(Operation::Sum, 200);
  EXPECT_EQ(expression.MaximumDepth(), 200);
  EXPECT_EQ(expression.Evaluate(nullptr, nullptr), 200 * 201 / 2);
}

TEST(ExpressionTest, EqualityComparesCodeConstantsAndSymbols) {
  EXPECT_EQ(Postfix("a 2 times/2"), Postfix("a 2 times/2"));
  EXPECT_FALSE(Postfix("a 2 times/2") == Postfix("a 3 times/2"));
  EXPECT_FALSE(Postfix("a 2 times/2") == Postfix("b 2 times/2"));
  EXPECT_FALSE(Postfix("a 2 times/2") == Postfix("a 2 plus/2"));
  // std::stod reads "nan" as a NaN, which differs from itself under ==, so equality of constants
  // cannot rest on that operator alone.
  EXPECT_EQ(Postfix("nan"), Postfix("nan"));
}

// A complete program leaves exactly one value: the empty text leaves none, and "a b" leaves two.
TEST(ExpressionTest, IncompleteProgramsAreNotComplete) {
  EXPECT_FALSE(Postfix("").Complete());
  EXPECT_FALSE(Postfix("a b").Complete());
}

// EXPECT_DEATH runs each statement in a child process and matches the text it prints. The cases
// are a count the operation does not accept, more operands than were pushed, and evaluation with
// two values left.
TEST(ExpressionDeathTest, BrokenArityIsACallersBug) {
  EXPECT_DEATH(Postfix("a b c minus/3"), "operands it takes");
  EXPECT_DEATH(Postfix("a plus/2"), "pushed before it");
  EXPECT_DEATH(Postfix("a b").Evaluate(nullptr, nullptr), "complete");
}

// Parentheses appear only where the bare text would group differently. Minus groups from the left,
// so (a - b) - c needs none while a - (b - c) does; power groups from the right, so a^(b^c) is
// written bare. Power also binds tighter than negation, hence -a^2 against (-a)^2.
TEST(ExpressionTextTest, WritesInfixWithTheParenthesesItNeeds) {
  const std::pair<const char*, const char*> cases[] = {
      {"a b c times/2 plus/2", "a + b * c"},
      {"a b plus/2 c times/2", "(a + b) * c"},
      {"a b minus/2 c minus/2", "a - b - c"},
      {"a b c minus/2 minus/2", "a - (b - c)"},
      {"a b c divide/2 divide/2", "a / (b / c)"},
      {"a b power/2 c power/2", "(a^b)^c"},
      {"a b c power/2 power/2", "a^b^c"},
      {"a 2 power/2 neg/1", "-a^2"},
      {"a neg/1 2 power/2", "(-a)^2"},
      {"a b plus/2 c lt/2", "a + b < c"},
      {"a t 5 gt/2 0 piecewise/3", "piecewise(a, t > 5, 0)"},
      {"a b c plus/3 exp/1", "exp(a + b + c)"},
      {"-1.5 a times/2", "-1.5 * a"},
  };
  for (const auto& [postfix, text] : cases) {
    const Expression expression = Postfix(postfix);
    // The caller supplies the symbol names; this one reverses the letters of Postfix, so index 2
    // becomes "c".
    EXPECT_EQ(ExpressionText(expression,
                             [](Symbol s) {
                               return s.kind == SymbolKind::Time ? std::string("t") : std::string(1, 'a' + s.index);
                             }),
              text)
        << postfix;
  }
}

}  // namespace
}  // namespace plexa
