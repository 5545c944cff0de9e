/*
 * Checks the built-in rate laws by comparing the program's result with a formula written out again
 * here. A LawCase names a type, its shape, its parameters and the expected formula; Evaluate
 * builds a one-step model from it and calls the type's rate function, while the formula reads the
 * same amounts and volumes through Inputs. One test runs the whole list, another makes sure no
 * built-in type is absent from it, and the rest check limits and special values by hand. Laws take
 * amounts, not concentrations, so volumes appear throughout the formulas.
 */
#include "model/rate_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

using Real = long double;

// Six metabolites, each in its own compartment: substrates 0 and 1,
// products 2 and 3, modifiers 4 and 5. rowPosition reverses the order, so a
// law that indexes amounts by metabolite index instead of position fails.
constexpr int kS1 = 0, kS2 = 1, kP1 = 2, kP2 = 3, kM1 = 4, kM2 = 5;
// No two amounts and no two volumes are equal, so a law that picks the wrong metabolite or
// compartment gives a different number. All are positive, which keeps the divisions and fractional
// powers below defined.
const double kAmount[] = {0.8, 1.7, 0.3, 0.6, 0.5, 1.2};
const double kVolume[] = {1.5, 0.7, 2.0, 1.3, 0.9, 1.1};

// The quantities a law sees, for the expected formulas below.
struct Inputs {
  // Parameters by position, in the same order as the step's own list.
  std::vector<double> p;
  Real x(int i) const { return kAmount[i]; }
  Real v(int i) const { return kVolume[i]; }
  // Concentration is amount over volume: for kS1, 0.8 / 1.5 is about 0.533.
  Real c(int i) const { return x(i) / v(i); }
};

// One law to evaluate. The formula may be null when a test only compares two laws through
// Evaluate, but calling a null one throws.
struct LawCase {
  const char* type;
  int substrates, products, modifiers;
  std::vector<double> parameters;
  std::function<Real(const Inputs&)> expected;
};

// Turns a LawCase into a model and a number, so that the tests state only shapes and parameters.
class RateLawTest : public testing::BuiltInTypesTest {
 protected:
  // Evaluates the law of the case's type on a one-step model.
  Real Evaluate(const LawCase& law) {
    Model model;
    model.Reset(1, 6, 0, 0, 6, "laws");
    for (int i = 0; i < 6; ++i) {
      model.metabolites[i].compartment = i;
      model.compartments[i].volume = kVolume[i];
      // Metabolite 0 gets position 5 and metabolite 5 gets position 0; the amounts below are
      // stored by the same mapping.
      model.rowPosition[i] = 5 - i;
    }
    Step& step = model.steps[0];
    // ASSERT_TRUE would not compile in a function that returns a value. Setup has to come before
    // SetParameterCount, because it empties the parameter list.
    EXPECT_TRUE(step.Setup(Types(), "R", law.type, law.substrates, law.products, law.modifiers, 1));
    step.SetModifierCount(law.modifiers);
    step.SetParameterCount(static_cast<int32_t>(law.parameters.size()));
    // Relies on the index constants being consecutive: two substrates become 0 and 1, two products
    // 2 and 3, two modifiers 4 and 5.
    for (int i = 0; i < law.substrates; ++i) step.substrates[i] = kS1 + i;
    for (int i = 0; i < law.products; ++i) step.products[i] = kP1 + i;
    for (int i = 0; i < law.modifiers; ++i) step.modifiers[i] = kM1 + i;
    for (std::size_t i = 0; i < law.parameters.size(); ++i) step.parameters[i] = law.parameters[i];
    std::vector<double> amounts(6);
    for (int i = 0; i < 6; ++i) amounts[model.rowPosition[i]] = kAmount[i];
    // The last argument is the index of the step, here the only one.
    return step.kineticType->rate(model, amounts.data(), 0);
  }
};

// Reversible one-substrate laws lead with "Kms", "Kmp", "Vf", "Vr".
Real S(const Inputs& in) { return in.x(kS1) / (in.v(kS1) * in.p[0]); }
Real P(const Inputs& in) { return in.x(kP1) / (in.v(kP1) * in.p[1]); }
Real Forward(const Inputs& in) { return in.p[2] * S(in) - in.p[3] * P(in); }
// Irreversible laws lead with "Km" (or "Kms") and "V".
Real Sirr(const Inputs& in) { return in.x(kS1) / (in.v(kS1) * in.p[0]); }
// The same ratio for a metabolite and constant of the caller's choice: kM1 with 0.7 gives 0.5 /
// (0.9 * 0.7), about 0.794.
Real Scaled(const Inputs& in, int metabolite, double constant) {
  return in.x(metabolite) / (in.v(metabolite) * constant);
}

// k4 to k7 each extend the one before, so the first four values stay the same for Forward and the
// extra constants follow. The ordered laws reuse k7 with another meaning for each position.
const std::vector<double> k4 = {0.9, 1.4, 3.0, 1.2};
const std::vector<double> k5 = {0.9, 1.4, 3.0, 1.2, 0.7};
const std::vector<double> k6 = {0.9, 1.4, 3.0, 1.2, 0.7, 2.2};
const std::vector<double> k7 = {0.9, 1.4, 3.0, 1.2, 0.7, 2.2, 0.4};
const std::vector<double> k10 = {2.5, 3.0, 1.2, 0.9, 1.4, 0.6, 0.8, 0.7, 1.9, 0.35};

// Built once, on the first call from a test, when the parameter lists above already exist.
const std::vector<LawCase>& Laws() {
  static const std::vector<LawCase> laws = {
      {"Constant flux (irreversible)", 1, 1, 0, {4.5}, [](const Inputs&) { return Real(4.5); }},
      {"Constant flux (reversible)", 2, 0, 0, {-1.5}, [](const Inputs&) { return Real(-1.5); }},
      {"Mass action (irreversible)", 2, 1, 0, {0.7},
       [](const Inputs& in) { return in.p[0] * in.c(kS1) * in.c(kS2); }},
      {"Mass action (irreversible)", 0, 1, 0, {0.7}, [](const Inputs& in) { return Real(in.p[0]); }},
      {"Mass action (reversible)", 2, 2, 0, {0.7, 0.3},
       [](const Inputs& in) { return in.p[0] * in.c(kS1) * in.c(kS2) - in.p[1] * in.c(kP1) * in.c(kP2); }},
      {"Mass action (reversible)", 1, 0, 0, {0.7, 0.3},
       [](const Inputs& in) { return in.p[0] * in.c(kS1) - in.p[1]; }},
      {"Henri-Michaelis-Menten (irreversible)", 1, 1, 0, {0.9, 3.0},
       [](const Inputs& in) { return in.p[1] * in.x(kS1) / (in.v(kS1) * in.p[0] + in.x(kS1)); }},
      {"Reversible Michaelis-Menten", 1, 1, 0, k4,
       [](const Inputs& in) { return Forward(in) / (1 + S(in) + P(in)); }},
      {"Substrate inhibition (rev)", 1, 1, 0, k5,
       [](const Inputs& in) {
         // The concentration is squared, the constant is not: 0.533 * 0.533 / 0.7 is about 0.406.
         // That lowers the rate from 0.970 to about 0.783.
         return Forward(in) / (1 + S(in) + P(in) + in.c(kS1) * in.c(kS1) / in.p[4]);
       }},
      {"Substrate inhibition (irr)", 1, 1, 0, {0.9, 3.0, 0.7},
       [](const Inputs& in) { return in.p[1] * Sirr(in) / (1 + Sirr(in) + in.c(kS1) * in.c(kS1) / in.p[2]); }},
      {"Substrate activation (irr)", 1, 1, 0, {3.0, 0.9, 0.6},
       [](const Inputs& in) {
         // The limiting rate comes first in this law, so the two constants sit at p[1] and p[2].
         // Here sa is 0.889 and sc is 0.593, and the rate is about 0.725.
         const Real sa = Scaled(in, kS1, in.p[2]), sc = Scaled(in, kS1, in.p[1]);
         return in.p[0] * sa * sa / (1 + sc + sa + sa * sa);
       }},
      {"Competitive inhibition (rev)", 1, 1, 1, k5,
       [](const Inputs& in) { return Forward(in) / (1 + S(in) + P(in) + Scaled(in, kM1, in.p[4])); }},
      {"Competitive inhibition (irr)", 1, 1, 1, {0.9, 3.0, 0.7},
       [](const Inputs& in) { return in.p[1] * Sirr(in) / (1 + Sirr(in) + Scaled(in, kM1, in.p[2])); }},
      {"Uncompetitive inhibition (rev)", 1, 1, 1, k5,
       [](const Inputs& in) { return Forward(in) / (1 + (S(in) + P(in)) * (1 + Scaled(in, kM1, in.p[4]))); }},
      {"Uncompetitive inhibition (irr)", 1, 1, 1, {0.9, 3.0, 0.7},
       [](const Inputs& in) { return in.p[1] * Sirr(in) / (1 + Sirr(in) * (1 + Scaled(in, kM1, in.p[2]))); }},
      {"Noncompetitive inhibition (rev)", 1, 1, 1, k5,
       [](const Inputs& in) {
         // The inhibitor term enters twice with the same constant, so the denominator equals (1 +
         // i) * (1 + S + P). The competitive law has only the first of the two terms and the
         // uncompetitive one only the second.
         const Real i = Scaled(in, kM1, in.p[4]);
         return Forward(in) / (1 + i + (S(in) + P(in)) * (1 + i));
       }},
      {"Noncompetitive inhibition (irr)", 1, 1, 1, {0.9, 3.0, 0.7},
       [](const Inputs& in) {
         const Real i = Scaled(in, kM1, in.p[2]);
         return in.p[1] * Sirr(in) / (1 + i + Sirr(in) * (1 + i));
       }},
      {"Mixed inhibition (rev)", 1, 1, 1, k6,
       [](const Inputs& in) {
         // Two constants, one for each inhibitor term; with equal values this becomes the
         // noncompetitive law.
         return Forward(in) / (1 + Scaled(in, kM1, in.p[4]) + (S(in) + P(in)) * (1 + Scaled(in, kM1, in.p[5])));
       }},
      {"Mixed inhibition (irr)", 1, 1, 1, {0.9, 3.0, 0.7, 2.2},
       [](const Inputs& in) {
         return in.p[1] * Sirr(in) / (1 + Scaled(in, kM1, in.p[2]) + Sirr(in) * (1 + Scaled(in, kM1, in.p[3])));
       }},
      {"Specific activation (rev)", 1, 1, 1, k5,
       [](const Inputs& in) {
         // The activator stays a plain concentration instead of being divided by its constant.
         // Multiplied out this way, the law gives 0 without activator rather than dividing by
         // zero. The constant stands outside the bracket, so it does not grow with S or P.
         const Real a = in.c(kM1);
         return Forward(in) * a / (in.p[4] + a * (1 + S(in) + P(in)));
       }},
      {"Specific activation (irrev)", 1, 1, 1, {0.9, 3.0, 0.7},
       [](const Inputs& in) {
         const Real a = in.c(kM1);
         return in.p[1] * Sirr(in) * a / (in.p[2] + a * (1 + Sirr(in)));
       }},
      {"Catalytic activation (rev)", 1, 1, 1, k5,
       [](const Inputs& in) {
         // Here the constant multiplies the whole bracket, so the activator scales the plain law
         // by a / (p[4] + a): 0.556 / 1.256, about 0.442.
         const Real a = in.c(kM1);
         return Forward(in) * a / ((in.p[4] + a) * (1 + S(in) + P(in)));
       }},
      {"Catalytic activation (irrev)", 1, 1, 1, {0.9, 3.0, 0.7},
       [](const Inputs& in) {
         const Real a = in.c(kM1);
         return in.p[1] * Sirr(in) * a / ((in.p[2] + a) * (1 + Sirr(in)));
       }},
      {"Mixed activation (rev)", 1, 1, 1, k6,
       [](const Inputs& in) {
         // With p[4] equal to p[5] this is the catalytic law; different values tell the two terms
         // apart.
         const Real a = in.c(kM1);
         return Forward(in) * a / (in.p[4] + a + (in.p[5] + a) * (S(in) + P(in)));
       }},
      {"Mixed activation (irrev)", 1, 1, 1, {0.9, 3.0, 0.7, 2.2},
       [](const Inputs& in) {
         const Real a = in.c(kM1);
         return in.p[1] * Sirr(in) * a / (in.p[2] + a + (in.p[3] + a) * Sirr(in));
       }},
      {"Hyperbolic modifier (irrev)", 1, 1, 1, {0.9, 3.0, 0.7, 2.2, 0.4},
       [](const Inputs& in) {
         // Without modifier m is 0 and the plain irreversible law remains. The same happens when a
         // and b are both 1, because 1 + m then cancels.
         const Real m = Scaled(in, kM1, in.p[2]), a = in.p[3], b = in.p[4];
         return in.p[1] * Sirr(in) * (1 + b * m / a) / (1 + m + Sirr(in) * (1 + m / a));
       }},
      {"Hyperbolic modifier (rev)", 1, 1, 1, k7,
       [](const Inputs& in) {
         // The modifier's constants move two places on from the irreversible form, since a product
         // constant and a reverse rate come before them.
         const Real m = Scaled(in, kM1, in.p[4]), a = in.p[5], b = in.p[6];
         return Forward(in) * (1 + b * m / a) / (1 + m + (S(in) + P(in)) * (1 + m / a));
       }},
      {"Allosteric inhibition (MWC)", 1, 1, 1, {3.0, 0.9, 2.5, 1.5, 0.7},
       [](const Inputs& in) {
         // The limiting rate leads, then the substrate constant. The exponent 2.5 is not whole, so
         // a law that rounded it would fail; the numerator uses it less one, the denominator in
         // full.
         const Real ss = Scaled(in, kS1, in.p[1]), n = in.p[2], i = Scaled(in, kM1, in.p[4]);
         return in.p[0] * ss * std::pow(1 + ss, n - 1) / (std::pow(1 + ss, n) + in.p[3] * std::pow(1 + i, n));
       }},
      {"Allosteric inhibition (empirical)", 1, 1, 1, {3.0, 1.2, 0.9, 1.4, 2.5, 0.7},
       [](const Inputs& in) {
         // Both limiting rates lead here, so S, P and Forward, which expect the constants first,
         // cannot be used.
         const Real s = in.x(kS1) / (in.v(kS1) * in.p[2]), p = in.x(kP1) / (in.v(kP1) * in.p[3]);
         return (in.p[0] * s - in.p[1] * p) / (1 + s + p + std::pow(in.x(kM1), in.p[4]) / (in.v(kM1) * in.p[5]));
       }},
      {"Hill Cooperativity", 1, 1, 0, {0.9, 3.0, 2.3},
       [](const Inputs& in) {
         // Written in amounts: multiplying top and bottom by the volume to the power h puts the
         // volume next to the constant. The rate is about 0.693.
         const Real h = in.p[2];
         return in.p[1] * std::pow(in.x(kS1), h) /
                (std::pow(in.v(kS1) * in.p[0], h) + std::pow(in.x(kS1), h));
       }},
      {"Reversible Hill", 1, 1, 0, {2.5, 3.0, 0.9, 1.4, 1.8},
       [](const Inputs& in) {
         const Real sh = Scaled(in, kS1, in.p[2]), ph = in.x(kP1) / (in.v(kS1) * in.p[3]), h = in.p[4];
         // Drives the direction: 1 - 0.3 / (0.8 * 2.5) is 0.85. It turns negative, and the rate
         // with it, once the product amount exceeds p[0] times the substrate amount.
         const Real y = 1 - in.x(kP1) / (in.x(kS1) * in.p[0]);
         return in.p[1] * sh * y * std::pow(sh + ph, h - 1) / (1 + std::pow(sh + ph, h));
       }},
      {"Reversible Hill 1 modifier", 1, 1, 1, {2.5, 3.0, 0.9, 1.4, 1.8, 0.6, 0.3},
       [](const Inputs& in) {
         const Real sh = Scaled(in, kS1, in.p[2]), ph = Scaled(in, kP1, in.p[3]), h = in.p[4];
         const Real y = 1 - in.x(kP1) / (in.x(kS1) * in.p[0]);
         // Without modifier mu is 0 and the fraction below is 1. Here mu is about 0.871 and p[6]
         // is 0.3, so the fraction rises to about 1.483 and slows the reaction; p[6] above 1 would
         // speed it up, and exactly 1 would cancel the effect.
         const Real mu = std::pow(Scaled(in, kM1, in.p[5]), h);
         return in.p[1] * sh * y * std::pow(sh + ph, h - 1) /
                (std::pow(sh + ph, h) + (1 + mu) / (1 + in.p[6] * mu));
       }},
      {"Reversible Hill 2 modifiers", 1, 1, 2, k10,
       [](const Inputs& in) {
         const Real sh = Scaled(in, kS1, in.p[2]), ph = Scaled(in, kP1, in.p[3]), h = in.p[4];
         const Real y = 1 - in.x(kP1) / (in.x(kS1) * in.p[0]);
         // The constants come in pairs, p[5] and p[6] for the first modifier, p[7] and p[8] for
         // the second, with p[9] for the terms that contain both. With neither present n and d are
         // both 1.
         const Real muA = std::pow(Scaled(in, kM1, in.p[5]), h);
         const Real muB = std::pow(Scaled(in, kM2, in.p[7]), h);
         const Real g = in.v(kM2) * in.p[7];
         const Real n = 1 + muA + muB + in.p[9] * muA * muB;
         const Real d = 1 + in.p[6] * (muA + g * in.p[9] * muA * muB) + in.p[8] * muB;
         return in.p[1] * sh * y * std::pow(sh + ph, h - 1) / (std::pow(sh + ph, h) + n / d);
       }},
      {"Uni Uni", 1, 1, 0, {0.9, 1.4, 3.0, 2.5},
       [](const Inputs& in) {
         // The bracket is 0.8 - 0.3 / 2.5, or 0.68, and the whole rate about 0.889.
         return in.p[2] * (in.x(kS1) - in.x(kP1) / in.p[3]) /
                (in.p[0] * in.v(kS1) * (1 + Scaled(in, kP1, in.p[1])) + in.x(kS1));
       }},
      {"Iso Uni Uni", 1, 1, 0, {0.9, 1.4, 0.8, 3.0, 2.5},
       [](const Inputs& in) {
         // An extra product constant at p[2] moves the limiting rate and the equilibrium constant
         // on by one place compared with "Uni Uni".
         return in.p[3] * (in.x(kS1) - in.x(kP1) / in.p[4]) /
                (in.p[0] * in.v(kS1) * (1 + Scaled(in, kP1, in.p[1])) +
                 in.x(kS1) * (1 + Scaled(in, kP1, in.p[2])));
       }},
      {"Ordered Uni Bi", 1, 2, 0, k7,
       [](const Inputs& in) {
         // Unpacked by position, so this order must match the type's parameter names. k7 gives keq
         // 0.7, vf 2.2 and vr 0.4.
         const Real kma = in.p[0], kmp = in.p[1], kmq = in.p[2], kip = in.p[3], keq = in.p[4], vf = in.p[5],
                    vr = in.p[6];
         const Real a = in.x(kS1), p = in.x(kP1), q = in.x(kP2);
         const Real num = vf * (a - (in.v(kP1) / keq) * p * q);
         const Real den = kma * in.v(kS1) + a * (1 + p / kip) +
                          (kmq * in.v(kP2) * p + kmp * in.v(kP1) * q + p * q) *
                              (vf * in.v(kP1) * (in.v(kP1) / keq) / vr);
         return num / den;
       }},
      {"Ordered Bi Uni", 2, 1, 0, k7,
       [](const Inputs& in) {
         const Real kma = in.p[0], kmb = in.p[1], kmp = in.p[2], kia = in.p[3], keq = in.p[4], vf = in.p[5],
                    vr = in.p[6];
         const Real a = in.x(kS1), b = in.x(kS2), p = in.x(kP1), va = in.v(kS1);
         const Real num = vf * (a * b - p / (keq * va));
         const Real den = a * b + kma * va * b + kmb * in.v(kS2) * a +
                          (kmp * in.v(kP1) + p * (1 + a * va / kia)) * (vf / (keq * va)) / (vr * va);
         return num / den;
       }},
      {"Ordered Bi Bi", 2, 2, 0, k10,
       [](const Inputs& in) {
         // The equilibrium constant and both limiting rates come first here, unlike in the two
         // ordered laws above, so the unpacking cannot be copied between them.
         const Real keq = in.p[0], vf = in.p[1], vr = in.p[2], kma = in.p[3], kmb = in.p[4], kmp = in.p[5],
                    kmq = in.p[6], kia = in.p[7], kib = in.p[8], kip = in.p[9];
         const Real a = in.x(kS1), b = in.x(kS2), p = in.x(kP1), q = in.x(kP2);
         const Real va = in.v(kS1), vb = in.v(kS2), vp = in.v(kP1), vq = in.v(kP2);
         const Real r = va / (keq * vp);
         // t1 feeds t2 and t2 feeds t3. With no products present t3 and t4 both vanish, as one
         // carries q and the other p, and only substrate terms remain in the denominator.
         const Real t1 = 1 + kma * b * va / (vb * va * kia * kmb);
         const Real t2 = t1 * kmp * vp + (1 + b / (kib * vp)) * p;
         const Real t3 = t2 * q * vp / vr;
         const Real t4 = (1 + a / (va * kia)) * kmq * p * vq;
         const Real den = (t3 + t4) * vf * r + (1 + p / (kip * vq)) * a * b + (va * kia + a) * vb * kmb +
                          kma * va * b;
         return va * vf * (a * b - p * q * r) / den;
       }},
      {"Ping Pong Bi Bi", 2, 2, 0, {2.5, 3.0, 1.2, 0.9, 1.4, 0.6, 0.8, 0.7, 1.9},
       [](const Inputs& in) {
         const Real keq = in.p[0], vf = in.p[1], vr = in.p[2], kma = in.p[3], kmb = in.p[4], kmp = in.p[5],
                    kmq = in.p[6], kia = in.p[7], kiq = in.p[8];
         const Real a = in.x(kS1), b = in.x(kS2), p = in.x(kP1), q = in.x(kP2);
         const Real va = in.v(kS1), vb = in.v(kS2), vp = in.v(kP1), vq = in.v(kP2);
         const Real r = va / (vp * keq);
         // t1 needs p and t2 needs q, and the other terms of the denominator need a or b. No term
         // is free of amounts, so the formula needs at least one that is not zero.
         const Real t1 = (1 + a * va / kia) * kmq * p * vq;
         const Real t2 = (kmp * vp + p) * q;
         const Real den = (t1 + t2) * (r * vf / va) * vp / vr + (1 + q / (kiq * vq)) * kma * b * va +
                          kmb * vb * a + a * b;
         return va * vp * vf * (a * b - p * q * r) / den;
       }},
  };
  return laws;
}

TEST_F(RateLawTest, EveryLawMatchesItsFormula) {
  for (const LawCase& law : Laws()) {
    SCOPED_TRACE(law.type);
    const Real expected = law.expected(Inputs{law.parameters});
    // The bound is relative, so 4.5 may be off by about 4.5e-12; the small absolute part keeps it
    // above zero for an expected value of 0.
    EXPECT_NEAR(static_cast<double>(Evaluate(law)), static_cast<double>(expected),
                1e-12 * std::fabs(static_cast<double>(expected)) + 1e-15);
  }
}

TEST_F(RateLawTest, EveryBuiltInTypeHasALawCase) {
  // Walks the table rather than the list, so a new built-in type fails here until Laws() gets a
  // case for it.
  for (const auto& [name, type] : Types()) {
    bool covered = false;
    for (const LawCase& law : Laws()) covered = covered || name == law.type;
    EXPECT_TRUE(covered) << name;
  }
}

// With exponent 1 the powers drop out and both laws give 3.0 * 0.8 / (1.5 * 0.9 + 0.8), about
// 1.116.
TEST_F(RateLawTest, HillWithExponentOneIsMichaelisMenten) {
  const LawCase hill{"Hill Cooperativity", 1, 1, 0, {0.9, 3.0, 1.0}, nullptr};
  const LawCase hmm{"Henri-Michaelis-Menten (irreversible)", 1, 1, 0, {0.9, 3.0}, nullptr};
  EXPECT_NEAR(static_cast<double>(Evaluate(hill)), static_cast<double>(Evaluate(hmm)), 1e-14);
}

TEST_F(RateLawTest, IsoUniUniWithHugeKiiIsUniUni) {
  // Dividing by 1e300 leaves nothing that counts beside 1, so the extra product factor becomes 1.
  const LawCase iso{"Iso Uni Uni", 1, 1, 0, {0.9, 1.4, 1e300, 3.0, 2.5}, nullptr};
  const LawCase uni{"Uni Uni", 1, 1, 0, {0.9, 1.4, 3.0, 2.5}, nullptr};
  EXPECT_NEAR(static_cast<double>(Evaluate(iso)), static_cast<double>(Evaluate(uni)), 1e-14);
}

TEST_F(RateLawTest, MichaelisMentenWorksOnConcentrations) {
  Model model;
  model.Reset(1, 1, 0, 0, 1, "m");
  model.compartments[0].volume = 2;
  Step& step = model.steps[0];
  ASSERT_TRUE(step.Setup(Types(), "R", "Henri-Michaelis-Menten (irreversible)", 1, 0, 0, 0));
  step.SetParameterCount(2);
  step.parameters[0] = 1;   // Km
  step.parameters[1] = 10;  // V
  // Setup has already set the only substrate to metabolite 0. The rate is 10 * 1 / (1 + 1), or 5;
  // a law using the amount in place of the concentration would give about 6.67.
  const double amount = 2;  // concentration 1
  EXPECT_EQ(step.kineticType->rate(model, &amount, 0), 5);
}

// With every volume 1 the ordered bi-uni law takes a simpler textbook form.
TEST_F(RateLawTest, OrderedBiUniWithUnitVolumes) {
  Model model;
  model.Reset(1, 3, 0, 0, 1, "m");
  // The identity order lets the amounts below be listed by metabolite index. The volumes stay at
  // the 1.0 that Reset gives.
  for (int i = 0; i < 3; ++i) model.rowPosition[i] = i;
  Step& step = model.steps[0];
  ASSERT_TRUE(step.Setup(Types(), "R", "Ordered Bi Uni", 2, 1, 0, 1));
  step.SetParameterCount(7);
  const double kma = 0.9, kmb = 1.4, kmp = 3.0, kia = 1.2, keq = 0.7, vf = 2.2, vr = 0.4;
  step.parameters = {kma, kmb, kmp, kia, keq, vf, vr};
  step.substrates = {0, 1};
  step.products = {2};
  const double a = 0.8, b = 1.7, p = 0.3;
  const double amounts[] = {a, b, p};
  // The numerator is about 2.049 and the denominator 31.51, so the rate is about 0.065.
  const Real expected = vf * (a * b - p / keq) /
                        (a * b + kma * b + kmb * a + (kmp + p * (1 + a / kia)) * vf / (keq * vr));
  EXPECT_NEAR(static_cast<double>(step.kineticType->rate(model, amounts, 0)), static_cast<double>(expected),
              1e-14);
}

TEST_F(RateLawTest, ActivationLawsVanishWithoutActivator) {
  for (const char* type : {"Specific activation (rev)", "Catalytic activation (rev)", "Mixed activation (rev)"}) {
    SCOPED_TRACE(type);
    Model model;
    model.Reset(1, 3, 0, 0, 1, "m");
    for (int i = 0; i < 3; ++i) model.rowPosition[i] = i;
    Step& step = model.steps[0];
    ASSERT_TRUE(step.Setup(Types(), "R", type, 1, 1, 1, 1));
    step.SetModifierCount(1);
    step.SetParameterCount(6);
    // Only the mixed law reads the sixth value; the other two stop at the fifth.
    step.parameters = {0.9, 1.4, 3.0, 1.2, 0.7, 2.2};
    step.substrates = {0};
    step.products = {1};
    step.modifiers = {2};
    // The activator is the zero. It multiplies the numerator, while the constants keep the
    // denominator positive, so the result can be compared with 0 exactly.
    const double amounts[] = {0.8, 0.3, 0.0};
    EXPECT_EQ(step.kineticType->rate(model, amounts, 0), 0);
  }
}

}  // namespace
}  // namespace plexa
