#include "sbml/rate_law_text.h"

#include <map>
#include <tuple>
#include <utility>

#include "model/rate_laws.h"

namespace plexa::sbml {
namespace {

using Operand = StepOperands::Metabolite;

// Signals an operand the step does not have.
struct MissingOperand {};

// A term of a law's formula as SBML infix text, with the precedence of its
// outermost operation. Operands are bracketed where the precedence requires
// it and where the right operand of an operation binds no tighter than the
// operation itself, so the text parses back to the tree the law computes.
struct Text {
  enum Precedence { kSum, kProduct, kPower, kAtom };

  Text(std::string text, Precedence precedence) : text(std::move(text)), precedence(precedence) {}
  // Implicit, as the formulas mix constants in ("1 + S") as they do with
  // numbers.
  Text(int constant) : Text(std::to_string(constant), kAtom) {}

  std::string text;
  Precedence precedence;
};

std::string Bracketed(const Text& term, bool bracket) { return bracket ? "(" + term.text + ")" : term.text; }

Text Binary(const Text& a, const char* op, const Text& b, Text::Precedence precedence) {
  return Text(Bracketed(a, a.precedence < precedence) + op + Bracketed(b, b.precedence <= precedence), precedence);
}

Text operator+(const Text& a, const Text& b) { return Binary(a, " + ", b, Text::kSum); }
Text operator-(const Text& a, const Text& b) { return Binary(a, " - ", b, Text::kSum); }
Text operator*(const Text& a, const Text& b) { return Binary(a, " * ", b, Text::kProduct); }
Text operator/(const Text& a, const Text& b) { return Binary(a, " / ", b, Text::kProduct); }
Text Pow(const Text& base, const Text& exponent) {
  return Text(Bracketed(base, base.precedence < Text::kAtom) + "^" +
                  Bracketed(exponent, exponent.precedence < Text::kAtom),
              Text::kPower);
}
Text Group(const Text& term) { return Text("(" + term.text + ")", Text::kAtom); }

// A step's operands in the terms of the laws: a metabolite's amount x is
// written (species * compartment), its volume as the compartment, its
// concentration as the species itself.
class TextView {
 public:
  using Value = Text;

  explicit TextView(const StepOperands& operands) : operands_(operands) {}

  const Operand& s(int i) const { return At(operands_.substrates, i); }
  const Operand& pr(int i) const { return At(operands_.products, i); }
  const Operand& m(int i) const { return At(operands_.modifiers, i); }
  int SubstrateCount() const { return static_cast<int>(operands_.substrates.size()); }
  int ProductCount() const { return static_cast<int>(operands_.products.size()); }
  Text x(const Operand& r) const { return Text("(" + r.species + " * " + r.compartment + ")", Text::kAtom); }
  Text vol(const Operand& r) const { return Text(r.compartment, Text::kAtom); }
  Text Concentration(const Operand& r) const { return Text(r.species, Text::kAtom); }
  Text p(int i) const { return Text(At(operands_.parameters, i), Text::kAtom); }

 private:
  template <typename T>
  static const T& At(const std::vector<T>& list, int i) {
    if (static_cast<std::size_t>(i) >= list.size()) throw MissingOperand{};
    return list[i];
  }

  const StepOperands& operands_;
};

using LawText = std::string (*)(const StepOperands& operands);

template <typename Law>
std::string TextOf(const StepOperands& operands) {
  return Law::Rate(TextView(operands)).text;
}

template <typename... Law>
std::map<RateFunction, LawText> TextsOf(std::tuple<Law...>*) {
  return {{&rate_laws::Evaluate<Law>, &TextOf<Law>}...};
}

const std::map<RateFunction, LawText>& Laws() {
  static const std::map<RateFunction, LawText> laws =
      TextsOf(static_cast<rate_laws::formulas::BuiltInLaws*>(nullptr));
  return laws;
}

}  // namespace

std::optional<std::string> BuiltInRateLawText(RateFunction rate, const StepOperands& operands) {
  const auto found = Laws().find(rate);
  if (found == Laws().end()) return std::nullopt;
  try {
    return found->second(operands);
  } catch (const MissingOperand&) {
    return std::nullopt;
  }
}

}  // namespace plexa::sbml
