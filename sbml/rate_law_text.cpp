/*
 * Writes the built-in rate laws as infix formula texts, with the names a step gives its
 * substrates, products, modifiers and parameters put in. BuiltInRateLawText looks the rate
 * function up in a table of small functions and hands the chosen one a Terms object, which fetches
 * operands by position and renders amounts and volumes. The texts are joined, not evaluated or
 * simplified, so precedence rests on the brackets written here. Asking for a position the step
 * lacks throws MissingOperand, and the caller then gets no text.
 */
#include "sbml/rate_law_text.h"

#include <map>
#include <stdexcept>

#include "model/rate_laws.h"

namespace plexa::sbml {
namespace {

using Operand = StepOperands::Metabolite;

// Signals an operand the step does not have.
struct MissingOperand {};

// Needed around a sum or quotient that a caller goes on to multiply, divide or raise to a power: A
// + B joined with * C would otherwise read as A + B * C.
std::string Group(const std::string& text) { return "(" + text + ")"; }

// The terms of the rate laws as formula texts, named as in the laws.
class Terms {
 public:
  explicit Terms(const StepOperands& operands) : operands_(operands) {}

  const Operand& s(std::size_t i) const { return At(operands_.substrates, i); }
  const Operand& pr(std::size_t i) const { return At(operands_.products, i); }
  const Operand& m(std::size_t i) const { return At(operands_.modifiers, i); }
  // The text is put into most formulas without brackets, so it has to hold together as one
  // operand: "h" works as an exponent, "a + b" would split.
  const std::string& p(std::size_t i) const { return At(operands_.parameters, i); }

  // The amount, as concentration times volume, e.g. (A * cell). The species symbol alone therefore
  // has to stand for a concentration.
  static std::string x(const Operand& r) { return Group(r.species + " * " + r.compartment); }
  static std::string vol(const Operand& r) { return r.compartment; }
  static std::string Concentration(const Operand& r) { return r.species; }
  // x(r) / (vol(r) K)
  static std::string Scaled(const Operand& r, const std::string& constant) {
    // Species A, compartment cell and constant Km give ((A * cell) / (cell * Km)). The volume
    // cancels in value, leaving A / Km, but stays in the text.
    return Group(x(r) + " / (" + vol(r) + " * " + constant + ")");
  }

  const StepOperands& operands() const { return operands_; }

 private:
  // The throw abandons a half-built text, so a law that needs a modifier yields nothing for a step
  // without one.
  template <typename T>
  static const T& At(const std::vector<T>& list, std::size_t i) {
    if (i >= list.size()) throw MissingOperand{};
    return list[i];
  }

  const StepOperands& operands_;
};

using LawText = std::string (*)(const Terms& t);

// The reversible one-substrate laws lead with "Kms", "Kmp", "Vf", "Vr":
// S, P and the forward term Vf S - Vr P.
std::string S(const Terms& t) { return Terms::Scaled(t.s(0), t.p(0)); }
std::string P(const Terms& t) { return Terms::Scaled(t.pr(0), t.p(1)); }
// The outer brackets matter: callers append a divisor, which would otherwise apply to the Vr term
// alone.
std::string Forward(const Terms& t) { return Group(t.p(2) + " * " + S(t) + " - " + t.p(3) + " * " + P(t)); }
// The irreversible ones lead with "Km", "V": S scaled by Km.
std::string Sirr(const Terms& t) { return Terms::Scaled(t.s(0), t.p(0)); }

// A metabolite listed twice is multiplied in twice, so k with A and A gives k * A * A; an empty
// list leaves the factor alone.
std::string Product(const std::vector<Operand>& metabolites, const std::string& factor) {
  std::string text = factor;
  for (const Operand& r : metabolites) text += " * " + Terms::Concentration(r);
  return text;
}

// x(s0)^2 / (vol(s0)^2 Ki), written as the laws multiply it.
std::string SubstrateSquare(const Terms& t, const std::string& Ki) {
  const Operand& s = t.s(0);
  return Group(Terms::x(s) + " * " + Terms::x(s) + " / (" + Terms::vol(s) + " * " + Terms::vol(s) + " * " + Ki + ")");
}

// Vf Sh Y (Sh + Ph)^(h - 1) / ((Sh + Ph)^h + rest) of the reversible Hill
// laws, whose parameters lead with "Keq", "Vf", "S0.5", "P0.5", "h".
std::string ReversibleHill(const Terms& t, const std::string& Ph, const std::string& rest) {
  // Y vanishes at equilibrium: with equal volumes, S = 2 and Keq = 4, it is 0.5 at P = 4 and 0 at
  // P = 8. The argument rest is added last in the denominator, so a quotient needs no outer
  // brackets.
  const std::string Sh = Terms::Scaled(t.s(0), t.p(2));
  const std::string Y = Group("1 - " + Terms::x(t.pr(0)) + " / (" + Terms::x(t.s(0)) + " * " + t.p(0) + ")");
  const std::string sum = Group(Sh + " + " + Ph);
  return t.p(1) + " * " + Sh + " * " + Y + " * " + sum + "^(" + t.p(4) + " - 1) / (" + sum + "^" + t.p(4) +
         " + " + rest + ")";
}

const std::map<RateFunction, LawText>& Laws() {
  using namespace rate_laws;
  // Built on the first call and kept. The lambdas capture nothing, which lets them convert to the
  // plain function pointers of LawText.
  static const std::map<RateFunction, LawText> laws = {
      {ConstantFlux, [](const Terms& t) { return t.p(0); }},
      {MassActionIrreversible, [](const Terms& t) { return Product(t.operands().substrates, t.p(0)); }},
      {MassActionReversible,
       [](const Terms& t) {
         return Group(Product(t.operands().substrates, t.p(0))) + " - " +
                Group(Product(t.operands().products, t.p(1)));
       }},
      {HenriMichaelisMenten,
       [](const Terms& t) {
         // The volume scales both parts of the fraction and cancels: V = 10, Km = 2, S = 3 and
         // volume 5 give 10 * 15 / (10 + 15) = 6, the same as 10 * 3 / (2 + 3).
         const Operand& s = t.s(0);
         return t.p(1) + " * " + Terms::x(s) + " / (" + Terms::vol(s) + " * " + t.p(0) + " + " + Terms::x(s) + ")";
       }},
      {ReversibleMichaelisMenten,
       [](const Terms& t) { return Forward(t) + " / (1 + " + S(t) + " + " + P(t) + ")"; }},
      {SubstrateInhibitionRev,
       [](const Terms& t) {
         return Forward(t) + " / (1 + " + S(t) + " + " + P(t) + " + " + SubstrateSquare(t, t.p(4)) + ")";
       }},
      {SubstrateInhibitionIrr,
       [](const Terms& t) {
         // V = 10, Km = 2, Ki = 8 and S = 4 give 10 * 2 / (1 + 2 + 2) = 4; the squared term makes
         // the rate fall again at high S.
         return t.p(1) + " * " + Sirr(t) + " / (1 + " + Sirr(t) + " + " + SubstrateSquare(t, t.p(2)) + ")";
       }},
      {SubstrateActivationIrr,
       [](const Terms& t) {
         const std::string Sc = Terms::Scaled(t.s(0), t.p(1));
         const std::string Sa = Terms::Scaled(t.s(0), t.p(2));
         return t.p(0) + " * " + Sa + " * " + Sa + " / (1 + " + Sc + " + " + Sa + " + " + Sa + " * " + Sa + ")";
       }},
      {CompetitiveInhibitionRev,
       [](const Terms& t) {
         return Forward(t) + " / (1 + " + S(t) + " + " + P(t) + " + " + Terms::Scaled(t.m(0), t.p(4)) + ")";
       }},
      {CompetitiveInhibitionIrr,
       [](const Terms& t) {
         // The modifier term stands beside the substrate term: with V = 12 and both terms at 1 the
         // rate is 12 / 3 = 4, and a large S outweighs the modifier.
         return t.p(1) + " * " + Sirr(t) + " / (1 + " + Sirr(t) + " + " + Terms::Scaled(t.m(0), t.p(2)) + ")";
       }},
      {UncompetitiveInhibitionRev,
       [](const Terms& t) {
         return Forward(t) + " / (1 + (" + S(t) + " + " + P(t) + ") * (1 + " + Terms::Scaled(t.m(0), t.p(4)) + "))";
       }},
      {UncompetitiveInhibitionIrr,
       [](const Terms& t) {
         return t.p(1) + " * " + Sirr(t) + " / (1 + " + Sirr(t) + " * (1 + " + Terms::Scaled(t.m(0), t.p(2)) + "))";
       }},
      {NoncompetitiveInhibitionRev,
       [](const Terms& t) {
         const std::string I = Terms::Scaled(t.m(0), t.p(4));
         return Forward(t) + " / (1 + " + I + " + (" + S(t) + " + " + P(t) + ") * (1 + " + I + "))";
       }},
      {NoncompetitiveInhibitionIrr,
       [](const Terms& t) {
         // One constant serves both places, so the denominator equals (1 + I) * (1 + Sirr), and I
         // = 1 halves the rate at any S.
         const std::string I = Terms::Scaled(t.m(0), t.p(2));
         return t.p(1) + " * " + Sirr(t) + " / (1 + " + I + " + " + Sirr(t) + " * (1 + " + I + "))";
       }},
      {MixedInhibitionRev,
       [](const Terms& t) {
         // Is adds to the 1 while Ic multiplies the substrate and product terms; with p(4) and
         // p(5) equal this is the noncompetitive law.
         const std::string Is = Terms::Scaled(t.m(0), t.p(4)), Ic = Terms::Scaled(t.m(0), t.p(5));
         return Forward(t) + " / (1 + " + Is + " + (" + S(t) + " + " + P(t) + ") * (1 + " + Ic + "))";
       }},
      {MixedInhibitionIrr,
       [](const Terms& t) {
         const std::string Is = Terms::Scaled(t.m(0), t.p(2)), Ic = Terms::Scaled(t.m(0), t.p(3));
         return t.p(1) + " * " + Sirr(t) + " / (1 + " + Is + " + " + Sirr(t) + " * (1 + " + Ic + "))";
       }},
      {SpecificActivationRev,
       [](const Terms& t) {
         const std::string A = Terms::Concentration(t.m(0));
         return Forward(t) + " * " + A + " / (" + t.p(4) + " + " + A + " * (1 + " + S(t) + " + " + P(t) + "))";
       }},
      {SpecificActivationIrr,
       [](const Terms& t) {
         const std::string A = Terms::Concentration(t.m(0));
         return t.p(1) + " * " + Sirr(t) + " * " + A + " / (" + t.p(2) + " + " + A + " * (1 + " + Sirr(t) + "))";
       }},
      {CatalyticActivationRev,
       [](const Terms& t) {
         const std::string A = Terms::Concentration(t.m(0));
         return Forward(t) + " * " + A + " / ((" + t.p(4) + " + " + A + ") * (1 + " + S(t) + " + " + P(t) + "))";
       }},
      {CatalyticActivationIrr,
       [](const Terms& t) {
         // The activator acts as a separate factor A / (p(2) + A), alike at every S: it is 0
         // without activator and one half at A = p(2).
         const std::string A = Terms::Concentration(t.m(0));
         return t.p(1) + " * " + Sirr(t) + " * " + A + " / ((" + t.p(2) + " + " + A + ") * (1 + " + Sirr(t) + "))";
       }},
      {MixedActivationRev,
       [](const Terms& t) {
         const std::string A = Terms::Concentration(t.m(0));
         return Forward(t) + " * " + A + " / (" + t.p(4) + " + " + A + " + (" + t.p(5) + " + " + A + ") * (" + S(t) +
                " + " + P(t) + "))";
       }},
      {MixedActivationIrr,
       [](const Terms& t) {
         const std::string A = Terms::Concentration(t.m(0));
         return t.p(1) + " * " + Sirr(t) + " * " + A + " / (" + t.p(2) + " + " + A + " + (" + t.p(3) + " + " + A +
                ") * " + Sirr(t) + ")";
       }},
      {HyperbolicModifierIrr,
       [](const Terms& t) {
         // With a = b = 1 the modifier cancels out of the fraction; with a = 1 and b = 0 the law
         // becomes the noncompetitive one.
         const std::string M = Terms::Scaled(t.m(0), t.p(2)), a = t.p(3), b = t.p(4);
         return t.p(1) + " * " + Sirr(t) + " * (1 + " + b + " * " + M + " / " + a + ") / (1 + " + M + " + " +
                Sirr(t) + " * (1 + " + M + " / " + a + "))";
       }},
      {HyperbolicModifierRev,
       [](const Terms& t) {
         const std::string M = Terms::Scaled(t.m(0), t.p(4)), a = t.p(5), b = t.p(6);
         return Forward(t) + " * (1 + " + b + " * " + M + " / " + a + ") / (1 + " + M + " + (" + S(t) + " + " + P(t) +
                ") * (1 + " + M + " / " + a + "))";
       }},
      {AllostericInhibitionMwc,
       [](const Terms& t) {
         // With p(0) = 12, Ss = 1, n = 2 and L = 4, the rate is 24 / (4 + 4) = 3 at I = 0 and 24 /
         // (4 + 16) = 1.2 at I = 1.
         const std::string Ss = Terms::Scaled(t.s(0), t.p(1)), I = Terms::Scaled(t.m(0), t.p(4));
         const std::string n = t.p(2), L = t.p(3);
         return t.p(0) + " * " + Ss + " * (1 + " + Ss + ")^(" + n + " - 1) / ((1 + " + Ss + ")^" + n + " + " + L +
                " * (1 + " + I + ")^" + n + ")";
       }},
      {AllostericInhibitionEmpirical,
       [](const Terms& t) {
         // The two rates come first here and the scaling constants after them, the reverse of what
         // Forward reads, so the numerator is spelled out.
         const std::string Sx = Terms::Scaled(t.s(0), t.p(2)), Px = Terms::Scaled(t.pr(0), t.p(3));
         return "(" + t.p(0) + " * " + Sx + " - " + t.p(1) + " * " + Px + ") / (1 + " + Sx + " + " + Px + " + " +
                Terms::x(t.m(0)) + "^" + t.p(4) + " / (" + Terms::vol(t.m(0)) + " * " + t.p(5) + "))";
       }},
      {HillCooperativity,
       [](const Terms& t) {
         // The amount and vol * K are both raised to h, so the volume cancels: K = 2, S = 4, h = 2
         // and V = 10 give 10 * 16 / (4 + 16) = 8 at any volume.
         const Operand& s = t.s(0);
         const std::string h = t.p(2);
         return t.p(1) + " * " + Terms::x(s) + "^" + h + " / ((" + Terms::vol(s) + " * " + t.p(0) + ")^" + h + " + " +
                Terms::x(s) + "^" + h + ")";
       }},
      {rate_laws::ReversibleHill,
       [](const Terms& t) {
         // The key above is qualified because ReversibleHill alone also names the helper called
         // below.
         const std::string Ph = Group(Terms::x(t.pr(0)) + " / (" + Terms::vol(t.s(0)) + " * " + t.p(3) + ")");
         return ReversibleHill(t, Ph, "1");
       }},
      {ReversibleHill1Modifier,
       [](const Terms& t) {
         const std::string mu = Group(Terms::Scaled(t.m(0), t.p(5)) + "^" + t.p(4));
         return ReversibleHill(t, Terms::Scaled(t.pr(0), t.p(3)),
                               "(1 + " + mu + ") / (1 + " + t.p(6) + " * " + mu + ")");
       }},
      {ReversibleHill2Modifiers,
       [](const Terms& t) {
         const std::string h = t.p(4), alphaA = t.p(6), Mb05 = t.p(7), alphaB = t.p(8), alphaAB = t.p(9);
         const std::string muA = Group(Terms::Scaled(t.m(0), t.p(5)) + "^" + h);
         const std::string muB = Group(Terms::Scaled(t.m(1), Mb05) + "^" + h);
         const std::string G = Group(Terms::vol(t.m(1)) + " * " + Mb05);
         const std::string N = "1 + " + muA + " + " + muB + " + " + alphaAB + " * " + muA + " * " + muB;
         const std::string D = "1 + " + alphaA + " * (" + muA + " + " + G + " * " + alphaAB + " * " + muA + " * " +
                               muB + ") + " + alphaB + " * " + muB;
         // N and D are bare sums, so they get their brackets here. With muB = 0 their ratio is (1
         // + muA) / (1 + alphaA * muA), the form of the one-modifier law.
         return ReversibleHill(t, Terms::Scaled(t.pr(0), t.p(3)), "(" + N + ") / (" + D + ")");
       }},
      {UniUni,
       [](const Terms& t) {
         // The rate is 0 where xp / xs equals p(3). With unit volumes, S = 4, P = 2 and p(0) to
         // p(3) being 1, 2, 12 and 4, it is 12 * 3.5 / (2 + 4) = 7.
         const std::string xs = Terms::x(t.s(0)), xp = Terms::x(t.pr(0));
         return t.p(2) + " * (" + xs + " - " + xp + " / " + t.p(3) + ") / (" + t.p(0) + " * " + Terms::vol(t.s(0)) +
                " * (1 + " + xp + " / (" + Terms::vol(t.pr(0)) + " * " + t.p(1) + ")) + " + xs + ")";
       }},
      {IsoUniUni,
       [](const Terms& t) {
         // The extra constant p(2) moves the last two parameters of UniUni one place on. It makes
         // the product enlarge the substrate's own term in the denominator as well.
         const std::string xs = Terms::x(t.s(0)), xp = Terms::x(t.pr(0)), vp = Terms::vol(t.pr(0));
         return t.p(3) + " * (" + xs + " - " + xp + " / " + t.p(4) + ") / (" + t.p(0) + " * " + Terms::vol(t.s(0)) +
                " * (1 + " + xp + " / (" + vp + " * " + t.p(1) + ")) + " + xs + " * (1 + " + xp + " / (" + vp +
                " * " + t.p(2) + ")))";
       }},
      {OrderedUniBi,
       [](const Terms& t) {
         // Products are told apart by position: P is the first, Q the second, and Kip applies to P
         // alone. With unit volumes the numerator is Vf * (A - P * Q / Keq).
         const std::string Kma = t.p(0), Kmp = t.p(1), Kmq = t.p(2), Kip = t.p(3), Keq = t.p(4), Vf = t.p(5),
                           Vr = t.p(6);
         const std::string xA = Terms::x(t.s(0)), xP = Terms::x(t.pr(0)), xQ = Terms::x(t.pr(1));
         const std::string vA = Terms::vol(t.s(0)), vP = Terms::vol(t.pr(0)), vQ = Terms::vol(t.pr(1));
         const std::string numerator = Vf + " * (" + xA + " - (" + vP + " / " + Keq + ") * " + xP + " * " + xQ + ")";
         const std::string denominator = Kma + " * " + vA + " + " + xA + " * (1 + " + xP + " / " + Kip + ") + (" +
                                         Kmq + " * " + vQ + " * " + xP + " + " + Kmp + " * " + vP + " * " + xQ +
                                         " + " + xP + " * " + xQ + ") * (" + Vf + " * " + vP + " * (" + vP + " / " +
                                         Keq + ") / " + Vr + ")";
         return "(" + numerator + ") / (" + denominator + ")";
       }},
      {OrderedBiUni,
       [](const Terms& t) {
         const std::string Kma = t.p(0), Kmb = t.p(1), Kmp = t.p(2), Kia = t.p(3), Keq = t.p(4), Vf = t.p(5),
                           Vr = t.p(6);
         const std::string xA = Terms::x(t.s(0)), xB = Terms::x(t.s(1)), xP = Terms::x(t.pr(0));
         const std::string vA = Terms::vol(t.s(0)), vB = Terms::vol(t.s(1)), vP = Terms::vol(t.pr(0));
         // With unit volumes this is Vf * (A * B - P / Keq): A = 2, B = 3, P = 4 and Keq = 2 leave
         // Vf * 4.
         const std::string numerator = Vf + " * (" + xA + " * " + xB + " - " + xP + " / (" + Keq + " * " + vA + "))";
         const std::string denominator = xA + " * " + xB + " + " + Kma + " * " + vA + " * " + xB + " + " + Kmb +
                                         " * " + vB + " * " + xA + " + (" + Kmp + " * " + vP + " + " + xP +
                                         " * (1 + " + xA + " * " + vA + " / " + Kia + ")) * (" + Vf + " / (" + Keq +
                                         " * " + vA + ")) / (" + Vr + " * " + vA + ")";
         return "(" + numerator + ") / (" + denominator + ")";
       }},
      {OrderedBiBi,
       [](const Terms& t) {
         const std::string Keq = t.p(0), Vf = t.p(1), Vr = t.p(2), Kma = t.p(3), Kmb = t.p(4), Kmp = t.p(5),
                           Kmq = t.p(6), Kia = t.p(7), Kib = t.p(8), Kip = t.p(9);
         const std::string xA = Terms::x(t.s(0)), xB = Terms::x(t.s(1)), xP = Terms::x(t.pr(0)),
                           xQ = Terms::x(t.pr(1));
         const std::string vA = Terms::vol(t.s(0)), vB = Terms::vol(t.s(1)), vP = Terms::vol(t.pr(0)),
                           vQ = Terms::vol(t.pr(1));
         // Shared by numerator and denominator. With unit volumes it is 1 / Keq, so the rate
         // changes sign where P * Q = Keq * A * B.
         const std::string r = Group(vA + " / (" + Keq + " * " + vP + ")");
         const std::string numerator = Vf + " * (" + xA + " * " + xB + " - " + xP + " * " + xQ + " * " + r + ")";
         const std::string T1 =
             Group("1 + " + Kma + " * " + xB + " * " + vA + " / (" + vB + " * " + vA + " * " + Kia + " * " + Kmb + ")");
         const std::string T2 = Group(T1 + " * " + Kmp + " * " + vP + " + (1 + " + xB + " / (" + Kib + " * " + vP +
                                      ")) * " + xP);
         const std::string T3 = Group(T2 + " * " + xQ + " * " + vP + " / " + Vr);
         const std::string T4 = Group("(1 + " + xA + " / (" + vA + " * " + Kia + ")) * " + Kmq + " * " + xP + " * " + vQ);
         const std::string denominator = "(" + T3 + " + " + T4 + ") * " + Vf + " * " + r + " + (1 + " + xP + " / (" +
                                         Kip + " * " + vQ + ")) * " + xA + " * " + xB + " + (" + vA + " * " + Kia +
                                         " + " + xA + ") * " + vB + " * " + Kmb + " + " + Kma + " * " + vA + " * " + xB;
         return vA + " * (" + numerator + ") / (" + denominator + ")";
       }},
      {PingPongBiBi,
       [](const Terms& t) {
         const std::string Keq = t.p(0), Vf = t.p(1), Vr = t.p(2), Kma = t.p(3), Kmb = t.p(4), Kmp = t.p(5),
                           Kmq = t.p(6), Kia = t.p(7), Kiq = t.p(8);
         const std::string xA = Terms::x(t.s(0)), xB = Terms::x(t.s(1)), xP = Terms::x(t.pr(0)),
                           xQ = Terms::x(t.pr(1));
         const std::string vA = Terms::vol(t.s(0)), vB = Terms::vol(t.s(1)), vP = Terms::vol(t.pr(0)),
                           vQ = Terms::vol(t.pr(1));
         const std::string r = Group(vA + " / (" + vP + " * " + Keq + ")");
         const std::string numerator = Vf + " * (" + xA + " * " + xB + " - " + xP + " * " + xQ + " * " + r + ")";
         const std::string T1 = Group("(1 + " + xA + " * " + vA + " / " + Kia + ") * " + Kmq + " * " + xP + " * " + vQ);
         const std::string T2 = Group("(" + Kmp + " * " + vP + " + " + xP + ") * " + xQ);
         // Each term of this sum holds at least one species amount, unlike the ordered law's,
         // which keeps vA * Kia * vB * Kmb.
         const std::string denominator = "(" + T1 + " + " + T2 + ") * (" + r + " * " + Vf + " / " + vA + ") * " + vP +
                                         " / " + Vr + " + (1 + " + xQ + " / (" + Kiq + " * " + vQ + ")) * " + Kma +
                                         " * " + xB + " * " + vA + " + " + Kmb + " * " + vB + " * " + xA + " + " + xA +
                                         " * " + xB;
         return vA + " * " + vP + " * (" + numerator + ") / (" + denominator + ")";
       }},
  };
  return laws;
}

}  // namespace

// The text has no outer brackets, so a caller that embeds it in a larger formula has to add them.
// Surplus operands are ignored, except the metabolites that the mass action laws multiply in.
std::optional<std::string> BuiltInRateLawText(RateFunction rate, const StepOperands& operands) {
  const auto found = Laws().find(rate);
  if (found == Laws().end()) return std::nullopt;
  try {
    return found->second(Terms(operands));
  } catch (const MissingOperand&) {
    return std::nullopt;
  }
}

}  // namespace plexa::sbml
