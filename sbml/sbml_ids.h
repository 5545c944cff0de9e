#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace plexa::sbml {

// Turns names into SBML identifiers: letters, digits and underscores, not
// starting with a digit. Every character outside that set becomes '_', a
// leading digit or an empty name gets a leading '_', and a clash with an
// identifier already made, or a word that libSBML's formula parser reads as
// a constant or csymbol ("avogadro", "pi", "time", in any case, checked
// against libSBML 5.19's parser), gets the
// first free suffix "_2", "_3", ...
class IdentifierMaker {
 public:
  // An identifier of its own for name, taken from now on.
  std::string Make(std::string_view name);
  // An identifier for name that clashes neither with those made here nor
  // with those of outer, for names of an inner scope (a kinetic law's local
  // parameters may not shadow the model's species).
  std::string MakeInside(std::string_view name, const IdentifierMaker& outer);

  // As Make, for an element that only MathML names, never the text of a
  // law: it keeps a word that the formula parser would read as a constant.
  std::string MakeForMathOnly(std::string_view name);

  bool Taken(const std::string& id) const { return taken_.contains(id); }

 private:
  std::string Unique(std::string_view name, const IdentifierMaker& outer, bool inFormulas);

  std::unordered_set<std::string> taken_;
};

// name with every character outside the identifier set replaced.
std::string SanitisedIdentifier(std::string_view name);

}  // namespace plexa::sbml
