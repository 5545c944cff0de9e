/*
 * Renders a postfix program as infix text by running it over a stack of text pieces instead of
 * numbers. Constants and symbols push a piece; every other operation pops its operands' pieces and
 * pushes one combined piece. Each piece carries a binding strength, so parentheses are decided
 * only when it becomes an operand, without looking back into its text.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "model/expression.h"

namespace plexa {
namespace {

// Binding strength: an operand that binds less than its operator needs
// parentheses.
enum Strength { Relation = 0, Additive = 1, Multiplicative = 2, Unary = 3, Exponent = 4, Atom = 5 };

// strength belongs to the outermost operator of text, whatever is nested inside.
struct Piece {
  std::string text;
  int strength;
};

struct Infix {
  const char* symbol;
  int strength;
};

// The infix operator of operation, or no symbol for those written as calls.
Infix InfixOf(Operation operation) {
  switch (operation) {
    case Operation::Sum: return {" + ", Additive};
    case Operation::Difference: return {" - ", Additive};
    case Operation::Product: return {" * ", Multiplicative};
    case Operation::Quotient: return {" / ", Multiplicative};
    case Operation::Power: return {"^", Exponent};
    case Operation::Equal: return {" == ", Relation};
    case Operation::NotEqual: return {" != ", Relation};
    case Operation::Less: return {" < ", Relation};
    case Operation::Greater: return {" > ", Relation};
    case Operation::LessEqual: return {" <= ", Relation};
    case Operation::GreaterEqual: return {" >= ", Relation};
    default: return {nullptr, Atom};
  }
}

std::string Wrapped(const Piece& piece, int least) {
  return piece.strength < least ? "(" + piece.text + ")" : piece.text;
}

Piece Combine(Operation operation, const std::vector<Piece>& operands) {
  const Infix infix = InfixOf(operation);
  // Sums, products and negated operands get parentheses, as in -(a * b), while a power does not.
  if (operation == Operation::Negate) return {"-" + Wrapped(operands[0], Exponent), Unary};
  // A sum or product of a single operand has no place for an infix sign and is written as a call,
  // such as plus(x).
  if (infix.symbol != nullptr && operands.size() >= 2) {
    // Sums and products read alike in any grouping; the right operand of a
    // difference or quotient and the left one of a power bind tighter.
    const bool associative = operation == Operation::Sum || operation == Operation::Product;
    std::string text;
    for (std::size_t i = 0; i < operands.size(); ++i) {
      const bool tighter = !associative && (operation == Operation::Power ? i == 0 : i > 0);
      if (i > 0) text += infix.symbol;
      // For a - (b + c) the right operand needs 2 and the sum has 1, so it is wrapped; (a - b) - c
      // needs only 1 on the left and prints a - b - c. Nested relations are wrapped on either
      // side, which keeps (a < b) < c distinct from the chained a < b < c.
      text += Wrapped(operands[i], infix.strength + (tighter || infix.strength == Relation ? 1 : 0));
    }
    return {text, infix.strength};
  }
  std::string text = std::string(OperationName(operation)) + "(";
  for (std::size_t i = 0; i < operands.size(); ++i) text += (i > 0 ? ", " : "") + operands[i].text;
  return {text + ")", Atom};
}

}  // namespace

std::string ExpressionTextWithNames(const Expression& expression, const std::vector<std::string>& names) {
  std::vector<Piece> stack;
  for (const Instruction& instruction : expression.Code()) {
    if (instruction.operation == Operation::Constant) {
      const double value = expression.Constants()[instruction.argument];
      // A negative constant starts with a minus sign, so it binds like a negation: as a base it
      // prints (-2)^x.
      stack.push_back({fmt::format("{}", value), value < 0 ? Unary : Atom});
      continue;
    }
    if (instruction.operation == Operation::Load) {
      stack.push_back({names[instruction.argument], Atom});
      continue;
    }
    const int32_t n = instruction.argument;
    // The copy keeps the order of pushing, so operands[0] is the leftmost operand.
    std::vector<Piece> operands(stack.end() - n, stack.end());
    stack.resize(stack.size() - n);
    stack.push_back(Combine(instruction.operation, operands));
  }
  return stack.empty() ? std::string() : stack.back().text;
}

}  // namespace plexa
