#pragma once

#include <cstdint>

namespace plexa {

// Token kinds and operator characters shared by rate formulas and user
// functions. A token list starts with a Root token; Link turns the list into
// a tree by setting the child links of its tokens.
namespace token {
inline constexpr char Root = '%';
inline constexpr char Number = 'N';
inline constexpr char Identifier = 'I';
inline constexpr char Parameter = 'k';
inline constexpr char Substrate = 's';
inline constexpr char Product = 'p';
inline constexpr char Modifier = 'm';
inline constexpr char Operator = 'O';
inline constexpr char Function = 'F';
// The kind and subtype of a token made for reading.
inline constexpr char Unset = '@';
}  // namespace token

// A link from one token to another of the same list, by position.
using TokenLink = int32_t;
inline constexpr TokenLink NoLink = -1;
inline constexpr TokenLink RootLink = 0;

// The fields both token kinds share.
struct TokenBase {
  char kind = token::Unset;
  char subtype = token::Unset;
  TokenLink left = NoLink;
  TokenLink right = NoLink;
  double value = 0;
};

}  // namespace plexa
