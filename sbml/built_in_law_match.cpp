#include "sbml/built_in_law_match.h"

#include <fmt/format.h>
#include <sbml/SBMLTypes.h>

#include <cstdlib>
#include <unordered_map>

#include "model/kinetic_type.h"
#include "model/kinetic_type_database.h"

namespace plexa::sbml {
namespace {

using Names = std::unordered_map<std::string, const std::string*>;

// The spelling must agree with StandInNames, or Same finds no entry for the name and the law is
// rejected.
std::vector<StepOperands::Metabolite> StandIns(std::size_t count, const char* kind) {
  std::vector<StepOperands::Metabolite> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back({fmt::format("{}_{}", kind, i), fmt::format("{}c_{}", kind, i)});
  return list;
}

// The stand-in names of a step of this shape, each with the reaction's
// own name it stands for.
Names StandInNames(const StepOperands& operands) {
  Names names;
  const auto add = [&names](const std::vector<StepOperands::Metabolite>& list, const char* kind) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The table points into operands instead of copying, so operands must outlive it.
      names.emplace(fmt::format("{}_{}", kind, i), &list[i].species);
      names.emplace(fmt::format("{}c_{}", kind, i), &list[i].compartment);
    }
  };
  add(operands.substrates, "s");
  add(operands.products, "p");
  add(operands.modifiers, "m");
  for (std::size_t i = 0; i < operands.parameters.size(); ++i) {
    names.emplace(fmt::format("k_{}", i), &operands.parameters[i]);
  }
  return names;
}

// The arguments are not interchangeable: only names in pattern are translated. If k_0 stands for
// Vmax and s_0 for A, the pattern k_0 * s_0 matches the law Vmax * A.
bool Same(const ::ASTNode& pattern, const ::ASTNode& law, const Names& names) {
  if (pattern.getType() == AST_NAME) {
    if (law.getType() != AST_NAME || law.getName() == nullptr || pattern.getName() == nullptr) return false;
    const auto found = names.find(pattern.getName());
    return found != names.end() && *found->second == law.getName();
  }
  // Numbers compare by value, not by node type, so 2 matches 2.0; there is no tolerance.
  if (pattern.isNumber()) return law.isNumber() && pattern.getValue() == law.getValue();
  if (pattern.getType() != law.getType() || pattern.getNumChildren() != law.getNumChildren()) return false;
  for (unsigned i = 0; i < pattern.getNumChildren(); ++i) {
    if (!Same(*pattern.getChild(i), *law.getChild(i), names)) return false;
  }
  return true;
}

}  // namespace

BuiltInLawMatcher::BuiltInLawMatcher(const KineticTypeDatabase& types) : types_(types) {}
BuiltInLawMatcher::~BuiltInLawMatcher() = default;

// Returns null when the type has no law text for this shape or the text cannot be converted. The
// null is stored too, so a failure is not tried again. The tree stays owned by templates_.
const ::ASTNode* BuiltInLawMatcher::Template(const KineticType& type, const StepOperands& operands) {
  const Shape shape{&type, operands.substrates.size(), operands.products.size(), operands.modifiers.size()};
  const auto found = templates_.find(shape);
  if (found != templates_.end()) return found->second.get();
  StepOperands standIns{StandIns(operands.substrates.size(), "s"), StandIns(operands.products.size(), "p"),
                        StandIns(operands.modifiers.size(), "m"), {}};
  for (std::size_t i = 0; i < type.parameterNames.size(); ++i) standIns.parameters.push_back(fmt::format("k_{}", i));
  std::unique_ptr<::ASTNode> pattern;
  if (const std::optional<std::string> text = BuiltInRateLawText(type.rate, standIns)) {
    // Through MathML and back, as a law in a file comes: MathML flattens
    // nested products and sums.
    const std::unique_ptr<::ASTNode> parsed(::SBML_parseL3Formula(text->c_str()));
    if (parsed != nullptr) {
      // The C interface hands over a malloc'ed string, which must be released with free.
      const std::unique_ptr<char, decltype(&std::free)> mathML(::writeMathMLToString(parsed.get()), &std::free);
      if (mathML != nullptr) pattern.reset(::readMathMLFromString(mathML.get()));
    }
  }
  return templates_.emplace(shape, std::move(pattern)).first->second.get();
}

const KineticType* BuiltInLawMatcher::Match(const ::ASTNode& math, const StepOperands& operands,
                                            const std::vector<std::string>& parameterNames, bool reversible) {
  const Names names = StandInNames(operands);
  const KineticType* otherReversibility = nullptr;
  for (const auto& [name, candidate] : types_) {
    if (candidate->userDefined != 0 || candidate->parameterNames != parameterNames) continue;
    const ::ASTNode* pattern = Template(*candidate, operands);
    if (pattern == nullptr || !Same(*pattern, math, names)) continue;
    // Equal reversibility ends the search at once. A match that differs only there is remembered,
    // the first one found winning, and returned once no candidate fits better; without either, the
    // result is null.
    if ((candidate->reversible != 0) == reversible) return candidate.get();
    if (otherReversibility == nullptr) otherReversibility = candidate.get();
  }
  return otherReversibility;
}

}  // namespace plexa::sbml
