#pragma once

#include <vector>

#include "model/formula_node.h"

namespace plexa {

// Folds the linked tree of a formula bottom-up: leaf(node) gives the value
// of an operand (node is null for a link to nothing or back to the root),
// unary(node, operand) applies a prefix function, binary(node, left, right)
// an arithmetic operator; any other token is a leaf. The walk keeps its own
// stack instead of recursing, because a left-associative chain of a million
// terms is a tree a million levels deep.
template <typename Value, typename Node, typename Leaf, typename Unary, typename Binary>
Value FoldFormula(const std::vector<Node>& nodes, TokenLink top, Leaf leaf, Unary unary, Binary binary) {
  struct Work {
    TokenLink link;
    bool childrenDone;
  };
  const auto nodeAt = [&nodes](TokenLink link) -> const Node* {
    if (link <= RootLink || link >= static_cast<TokenLink>(nodes.size())) return nullptr;
    return &nodes[link];
  };
  const auto isArithmetic = [](char subtype) {
    return subtype == '+' || subtype == '-' || subtype == '*' || subtype == '/' || subtype == '^';
  };
  std::vector<Work> work{{top, false}};
  std::vector<Value> values;
  while (!work.empty()) {
    const auto [link, childrenDone] = work.back();
    work.pop_back();
    const Node* node = nodeAt(link);
    if (childrenDone) {
      if (node->kind == token::Function) {
        values.back() = unary(*node, std::move(values.back()));
        continue;
      }
      Value right = std::move(values.back());
      values.pop_back();
      values.back() = binary(*node, std::move(values.back()), std::move(right));
      continue;
    }
    const bool isUnary = node != nullptr && node->kind == token::Function;
    const bool isBinary = node != nullptr && node->kind == token::Operator && isArithmetic(node->subtype);
    if (!isUnary && !isBinary) {
      values.push_back(leaf(node));
      continue;
    }
    work.push_back({link, true});
    if (isBinary) work.push_back({node->right, false});
    work.push_back({node->left, false});
  }
  return std::move(values.back());
}

}  // namespace plexa
