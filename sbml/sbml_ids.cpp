/*
 * Makes SBML identifiers out of record names: SanitisedIdentifier settles the characters, then the
 * maker adds suffixes until neither its own set nor the outer one holds the result.
 */
#include "sbml/sbml_ids.h"

namespace plexa::sbml {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

std::string IdentifierMaker::MakeInside(std::string_view name, const IdentifierMaker& outer) {
  const std::string base = SanitisedIdentifier(name);
  std::string id = base;
  // With "S_1" taken, the name "S 1" becomes "S_1_2".
  for (int suffix = 2; taken_.contains(id) || outer.Taken(id); ++suffix) id = base + "_" + std::to_string(suffix);
  taken_.insert(id);
  return id;
}

}  // namespace plexa::sbml
