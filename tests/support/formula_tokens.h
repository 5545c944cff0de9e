#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "model/user_formula.h"
#include "model/user_function.h"

namespace plexa::testing {

// Builds a token list from a compact text of space-separated tokens:
//   %            the root marker
//   2.5          a number
//   s0 p1 m0 k2  a substrate, product, modifier or parameter and its index
//   a, b, x      an identifier without a role (kind 'I', subtype = letter)
//   + - * / ^ ( )  an operator token
//   !S !l !B     an operator token with a function character as subtype
template <typename Node>
std::vector<Node> Tokens(const std::string& text) {
  std::vector<Node> nodes;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    Node node;
    const char first = word[0];
    if (word == "%") {
      node.kind = token::Root;
    } else if ((first >= '0' && first <= '9') || (first == '.' && word.size() > 1)) {
      node.kind = token::Number;
      node.value = std::stod(word);
    } else if (word.size() == 1 && std::string("+-*/^()").find(first) != std::string::npos) {
      node.kind = token::Operator;
      node.subtype = first;
    } else if (first == '!') {
      node.kind = token::Operator;
      node.subtype = word[1];
    } else if (word.size() > 1 && std::string("spmk").find(first) != std::string::npos) {
      node.kind = first;
      if constexpr (requires { node.index; }) {
        node.index = std::stoi(word.substr(1));
        node.name = word;
      }
    } else {
      node.kind = token::Identifier;
      node.subtype = first;
      if constexpr (requires { node.name; }) node.name = word;
    }
    nodes.push_back(node);
  }
  return nodes;
}

// The linked tree in fully parenthesised infix form: (a+(b*c)), -(a), S(x).
template <typename Node>
std::string Infix(const std::vector<Node>& nodes, TokenLink link) {
  if (link <= RootLink || link >= static_cast<TokenLink>(nodes.size())) return "?";
  const Node& node = nodes[link];
  switch (node.kind) {
    case token::Number: {
      std::ostringstream number;
      number << node.value;
      return number.str();
    }
    case token::Function:
      return std::string(1, node.subtype) + "(" + Infix(nodes, node.left) + ")";
    case token::Operator:
      return "(" + Infix(nodes, node.left) + node.subtype + Infix(nodes, node.right) + ")";
    case token::Identifier:
      return std::string(1, node.subtype);
    default:
      if constexpr (requires { node.name; }) return node.name;
      return "?";
  }
}

}  // namespace plexa::testing
