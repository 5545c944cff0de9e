#pragma once

// The parser that links the token list of a formula or a user function into
// an expression tree, by precedence climbing over the operator levels:
//
//   subtype   left level   right level
//   + -       1            2            loosest, left-associative
//   * /       3            4            left-associative
//   ^         5            4            tightest, right-associative
//   (         6            0
//   )         0            6
//
// An operator continues an expression while its left level exceeds the level
// the expression was started with; its right operand is parsed with its right
// level. A prefix function applies to the one primary after it, so - a ^ b is
// (-a)^b. Used by UserFormula and UserFunction only.

#include <string_view>
#include <vector>

#include "model/formula_node.h"

namespace plexa::detail {

struct LinkRules {
  // Kinds that are operands.
  std::string_view operandKinds;
  // Subtypes that act as prefix functions.
  std::string_view prefixSubtypes;
  // Functions refuse an operator whose right operand is a '(' token.
  bool refuseParenthesisOperand;
};

inline constexpr LinkRules FormulaRules{"NIkmps", "+-CLSel", false};
inline constexpr LinkRules FunctionRules{"NI", "+-CLSelBGR", true};

// Nesting deeper than this is refused as an error: the parser recurses once
// per level, and no written formula comes near it.
inline constexpr int MaxNesting = 2000;

struct LinkOutcome {
  int cursor = 1;
  int errorCount = 0;
  int errorPosition = -1;
};

template <typename Node>
class FormulaLinker {
 public:
  FormulaLinker(std::vector<Node>& nodes, const LinkRules& rules) : nodes_(nodes), rules_(rules) {}

  LinkOutcome Link() {
    outcome_ = LinkOutcome{};
    if (nodes_.empty()) return outcome_;
    for (std::size_t j = 1; j < nodes_.size(); ++j) nodes_[j].left = nodes_[j].right = RootLink;
    const TokenLink top = ParseExpression(0, 0);
    nodes_[0].left = top;
    if (IsOperator(top, '(')) RecordError(-1);
    for (std::size_t j = 1; j < nodes_.size() && outcome_.errorCount == 0; ++j) Check(static_cast<int>(j));
    return outcome_;
  }

 private:
  int Count() const { return static_cast<int>(nodes_.size()); }

  bool IsOperand(const Node& node) const { return rules_.operandKinds.find(node.kind) != std::string_view::npos; }

  bool IsOperator(TokenLink link, char subtype) const {
    return link > 0 && link < Count() && nodes_[link].kind == token::Operator && nodes_[link].subtype == subtype;
  }

  static int LeftLevel(char subtype) {
    switch (subtype) {
      case '+':
      case '-':
        return 1;
      case '*':
      case '/':
        return 3;
      case '^':
        return 5;
      case '(':
        return 6;
      default:
        return 0;
    }
  }

  static int RightLevel(char subtype) {
    switch (subtype) {
      case '+':
      case '-':
        return 2;
      case '*':
      case '/':
      case '^':
        return 4;
      case ')':
        return 6;
      default:
        return 0;
    }
  }

  void RecordError(int position) {
    if (outcome_.errorCount++ == 0) outcome_.errorPosition = position;
  }

  // Refuses nesting that would exhaust the stack.
  bool TooDeep(int depth) {
    if (depth <= MaxNesting) return false;
    RecordError(outcome_.cursor);
    outcome_.cursor = Count();
    return true;
  }

  TokenLink ParseExpression(int minLevel, int depth) {
    if (TooDeep(depth)) return NoLink;
    TokenLink result = ParsePrimary(depth + 1);
    if (result == NoLink) return NoLink;
    while (outcome_.cursor < Count()) {
      Node& op = nodes_[outcome_.cursor];
      if (op.kind != token::Operator || LeftLevel(op.subtype) <= minLevel) break;
      const TokenLink opLink = outcome_.cursor++;
      const TokenLink operand = ParseExpression(RightLevel(op.subtype), depth + 1);
      if (operand == NoLink) {
        RecordError(opLink);
        continue;
      }
      op.left = result;
      op.right = operand;
      result = opLink;
    }
    return result;
  }

  TokenLink ParsePrimary(int depth) {
    if (TooDeep(depth)) return NoLink;
    if (outcome_.cursor >= Count()) return NoLink;
    const TokenLink at = outcome_.cursor;
    Node& node = nodes_[at];
    if (IsOperand(node)) {
      node.left = node.right = NoLink;
      ++outcome_.cursor;
      return at;
    }
    if (node.subtype == '(') {
      ++outcome_.cursor;
      const TokenLink inner = ParseExpression(0, depth + 1);
      if (IsOperator(outcome_.cursor, ')')) {
        ++outcome_.cursor;
        return inner;
      }
      RecordError(outcome_.cursor);
      return NoLink;
    }
    if (rules_.prefixSubtypes.find(node.subtype) != std::string_view::npos) {
      ++outcome_.cursor;
      const TokenLink operand = ParsePrimary(depth + 1);
      if (operand == NoLink) {
        RecordError(at);
        return NoLink;
      }
      node.kind = token::Function;
      node.left = operand;
      node.right = NoLink;
      return at;
    }
    return NoLink;
  }

  void Check(int j) {
    const Node& node = nodes_[j];
    if (node.kind == token::Number || node.kind == token::Identifier) {
      if (node.left == RootLink || node.right == RootLink) RecordError(-1);
      return;
    }
    if (node.kind != token::Operator) return;
    if (rules_.refuseParenthesisOperand && IsOperator(node.right, '(')) {
      RecordError(j);
      return;
    }
    const bool linked = node.left > RootLink && node.right > RootLink;
    if (!linked && node.subtype != '(' && node.subtype != ')') RecordError(j);
    if (outcome_.errorCount != 0) return;
    if (IsOperator(node.left, '(')) RecordError(-1);
    if (IsOperator(node.right, ')')) RecordError(-1);
  }

  std::vector<Node>& nodes_;
  const LinkRules& rules_;
  LinkOutcome outcome_;
};

}  // namespace plexa::detail
