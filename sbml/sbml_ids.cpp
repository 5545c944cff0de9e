#include "sbml/sbml_ids.h"

#include <algorithm>
#include <string>

namespace plexa::sbml {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The kinetic laws are written as text for libSBML's formula parser, which
// reads these words as constants and csymbols, not as the element they
// would name ("avogadro" became Avogadro's number in a law).
bool ParserWord(const std::string& id) {
  static const char* const words[] = {"avogadro", "time", "pi", "exponentiale", "true", "false",
                                      "inf", "infinity", "nan", "notanumber"};
  for (const char* word : words) {
    if (id.size() == std::char_traits<char>::length(word) &&
        std::equal(id.begin(), id.end(), word, [](char a, char b) { return (a | 0x20) == b; })) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string SanitisedIdentifier(std::string_view name) {
  std::string id;
  id.reserve(name.size() + 1);
  if (name.empty() || IsDigit(name.front())) id.push_back('_');
  for (const char c : name) id.push_back(IsLetter(c) || IsDigit(c) || c == '_' ? c : '_');
  return id;
}

std::string IdentifierMaker::Make(std::string_view name) {
  // An outer scope without identifiers, so that only this maker's own set counts.
  static const IdentifierMaker nothing;
  return MakeInside(name, nothing);
}

std::string IdentifierMaker::MakeForMathOnly(std::string_view name) {
  static const IdentifierMaker nothing;
  return Unique(name, nothing, false);
}

std::string IdentifierMaker::MakeInside(std::string_view name, const IdentifierMaker& outer) {
  return Unique(name, outer, true);
}

std::string IdentifierMaker::Unique(std::string_view name, const IdentifierMaker& outer, bool inFormulas) {
  const std::string base = SanitisedIdentifier(name);
  std::string id = base;
  for (int suffix = 2; taken_.contains(id) || outer.Taken(id) || (inFormulas && ParserWord(id)); ++suffix) id = base + "_" + std::to_string(suffix);
  taken_.insert(id);
  return id;
}

}  // namespace plexa::sbml
