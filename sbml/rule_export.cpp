/*
 * Rebuilds a libSBML math tree from the postfix code of an expression. MathOf walks the
 * instructions once with a stack of finished subtrees: constants and symbols push a leaf, and an
 * operation takes its operands off the top and pushes the node that holds them. NodeType supplies
 * the type of an operation's node, while the number of children carries what the type alone does
 * not say. The caller owns the returned tree.
 */
#include "sbml/rule_export.h"

#include <sbml/SBMLTypes.h>

namespace plexa::sbml {
namespace {

::ASTNodeType_t NodeType(Operation operation) {
  // Two pairs share a type, and the child count tells them apart when the math is read back:
  // AST_MINUS is Negate with one child and Difference with two, AST_FUNCTION_LOG is Log10 with one
  // and LogBase with two.
  switch (operation) {
    case Operation::Sum: return AST_PLUS;
    case Operation::Product: return AST_TIMES;
    case Operation::Maximum: return AST_FUNCTION_MAX;
    case Operation::Minimum: return AST_FUNCTION_MIN;
    case Operation::And: return AST_LOGICAL_AND;
    case Operation::Or: return AST_LOGICAL_OR;
    case Operation::Xor: return AST_LOGICAL_XOR;
    case Operation::Equal: return AST_RELATIONAL_EQ;
    case Operation::Less: return AST_RELATIONAL_LT;
    case Operation::Greater: return AST_RELATIONAL_GT;
    case Operation::LessEqual: return AST_RELATIONAL_LEQ;
    case Operation::GreaterEqual: return AST_RELATIONAL_GEQ;
    case Operation::Piecewise: return AST_FUNCTION_PIECEWISE;
    case Operation::Difference: return AST_MINUS;
    case Operation::Quotient: return AST_DIVIDE;
    case Operation::Power: return AST_POWER;
    case Operation::NotEqual: return AST_RELATIONAL_NEQ;
    case Operation::Implies: return AST_LOGICAL_IMPLIES;
    case Operation::Root: return AST_FUNCTION_ROOT;
    case Operation::LogBase: return AST_FUNCTION_LOG;
    case Operation::Remainder: return AST_FUNCTION_REM;
    case Operation::IntegerQuotient: return AST_FUNCTION_QUOTIENT;
    case Operation::Negate: return AST_MINUS;
    case Operation::Not: return AST_LOGICAL_NOT;
    case Operation::Exp: return AST_FUNCTION_EXP;
    case Operation::Ln: return AST_FUNCTION_LN;
    case Operation::Log10: return AST_FUNCTION_LOG;
    case Operation::Abs: return AST_FUNCTION_ABS;
    case Operation::Floor: return AST_FUNCTION_FLOOR;
    case Operation::Ceiling: return AST_FUNCTION_CEILING;
    case Operation::Factorial: return AST_FUNCTION_FACTORIAL;
    case Operation::Sin: return AST_FUNCTION_SIN;
    case Operation::Cos: return AST_FUNCTION_COS;
    case Operation::Tan: return AST_FUNCTION_TAN;
    case Operation::Sec: return AST_FUNCTION_SEC;
    case Operation::Csc: return AST_FUNCTION_CSC;
    case Operation::Cot: return AST_FUNCTION_COT;
    case Operation::Sinh: return AST_FUNCTION_SINH;
    case Operation::Cosh: return AST_FUNCTION_COSH;
    case Operation::Tanh: return AST_FUNCTION_TANH;
    case Operation::Sech: return AST_FUNCTION_SECH;
    case Operation::Csch: return AST_FUNCTION_CSCH;
    case Operation::Coth: return AST_FUNCTION_COTH;
    case Operation::ArcSin: return AST_FUNCTION_ARCSIN;
    case Operation::ArcCos: return AST_FUNCTION_ARCCOS;
    case Operation::ArcTan: return AST_FUNCTION_ARCTAN;
    case Operation::ArcSec: return AST_FUNCTION_ARCSEC;
    case Operation::ArcCsc: return AST_FUNCTION_ARCCSC;
    case Operation::ArcCot: return AST_FUNCTION_ARCCOT;
    case Operation::ArcSinh: return AST_FUNCTION_ARCSINH;
    case Operation::ArcCosh: return AST_FUNCTION_ARCCOSH;
    case Operation::ArcTanh: return AST_FUNCTION_ARCTANH;
    case Operation::ArcSech: return AST_FUNCTION_ARCSECH;
    case Operation::ArcCsch: return AST_FUNCTION_ARCCSCH;
    case Operation::ArcCoth: return AST_FUNCTION_ARCCOTH;
    // MathOf builds these leaves itself before it would look up a type, so they have no entry
    // here.
    case Operation::Constant:
    case Operation::Load: break;
  }
  return AST_UNKNOWN;
}

}  // namespace

std::unique_ptr<::ASTNode> MathOf(const Expression& expression, const std::vector<std::string>& ids) {
  std::vector<std::unique_ptr<::ASTNode>> stack;
  for (const Instruction& instruction : expression.Code()) {
    // The argument is an index into Constants() here, an index into Symbols() and ids for Load,
    // and the number of operands for the other operations.
    if (instruction.operation == Operation::Constant) {
      auto number = std::make_unique<::ASTNode>(AST_REAL);
      number->setValue(expression.Constants()[instruction.argument]);
      stack.push_back(std::move(number));
      continue;
    }
    if (instruction.operation == Operation::Load) {
      const bool time = expression.Symbols()[instruction.argument].kind == SymbolKind::Time;
      auto name = std::make_unique<::ASTNode>(time ? AST_NAME_TIME : AST_NAME);
      // The entry of ids for the time is not read, but it must be there to keep the later entries
      // at their symbols' indices.
      name->setName(time ? "time" : ids[instruction.argument].c_str());
      stack.push_back(std::move(name));
      continue;
    }
    auto node = std::make_unique<::ASTNode>(NodeType(instruction.operation));
    // For a - b * 2 the stack holds a, b and 2 when the product arrives: first is 3 - 2 = 1, so b
    // and 2 become its children in that order, and the stack shrinks to a before the product is
    // pushed.
    const std::size_t first = stack.size() - static_cast<std::size_t>(instruction.argument);
    // addChild takes ownership of the raw pointer, hence the release; the null entries left behind
    // go with the resize.
    for (std::size_t i = first; i < stack.size(); ++i) node->addChild(stack[i].release());
    stack.resize(first);
    stack.push_back(std::move(node));
  }
  // Complete postfix code leaves one tree, the root. The expression must hold at least one
  // instruction, or there is nothing to return.
  return std::move(stack.back());
}

}  // namespace plexa::sbml
