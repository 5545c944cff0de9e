/*
 * Computes the flux of one step from the current metabolite amounts, with one closed formula per
 * rate law, evaluated in long double. Each law wraps its arguments in a StepView, which turns the
 * step's metabolite indices into amounts and compartment volumes and hands out the parameters by
 * position. Many reversible one-substrate laws take their scaled terms and numerator from
 * Reversible, and the reversible Hill laws share ReversibleHillRate. Nothing is written or kept
 * between calls, so the model's rowPosition must already match the layout of the amounts array.
 * Volumes and constants used as divisors must be nonzero.
 */
#include "model/rate_laws.h"

#include <cmath>

#include "model/model.h"

namespace plexa::rate_laws {
namespace {

using Real = long double;

// Read access to one step of a model in the terms of the rate laws: x(r) is
// a metabolite's amount, vol(r) the volume of its compartment, p(i) the i-th
// parameter.
class StepView {
 public:
  // The view borrows the model, the step and the amounts without copying, so it must not outlive
  // them. stepIndex has to be a valid index into steps; it is not checked.
  StepView(const Model& model, const double* amounts, int stepIndex)
      : model_(model), amounts_(amounts), step_(model.steps[stepIndex]) {}

  // Gives a metabolite index, not an amount; pass it on to x, vol or Scaled.
  int s(int i) const { return step_.substrates[i]; }
  int pr(int i) const { return step_.products[i]; }
  int m(int i) const { return step_.modifiers[i]; }
  // Amounts are laid out by analysis position, so the metabolite index goes through rowPosition
  // first. Indexing directly would read another metabolite's amount wherever the analysis has
  // reordered them.
  Real x(int metabolite) const { return amounts_[model_.rowPosition[metabolite]]; }
  // Looked up per metabolite, because the reactants of one step may lie in compartments of
  // different volume.
  Real vol(int metabolite) const {
    return model_.compartments[model_.metabolites[metabolite].compartment].volume;
  }
  // Widened to Real here, so that the formulas continue in long double. What position i means
  // depends on the law.
  Real p(int i) const { return step_.parameters[i]; }
  const Step& step() const { return step_; }

  // x(r) / (vol(r)·K): an amount scaled by its volume and a constant.
  Real Scaled(int metabolite, Real constant) const { return x(metabolite) / (vol(metabolite) * constant); }
  // x(r) / vol(r): a concentration.
  Real Concentration(int metabolite) const { return x(metabolite) / vol(metabolite); }

 private:
  const Model& model_;
  const double* amounts_;
  const Step& step_;
};

// Parameters "Kms", "Kmp", "Vf", "Vr" lead every reversible one-substrate law
// below; Forward is Vf·S − Vr·P with S and P scaled by Kms and Kmp.
struct ReversibleTerms {
  // S and P are ratios to their constants; forward is the net numerator and turns negative when
  // the reverse direction wins.
  Real S, P, forward;
};
// Uses up parameters 0 to 3, so a law built on it finds its own constants from 4 on. With amount
// 4, volume 2 and Kms 1, S is 2; with amount 3, volume 1 and Kmp 3, P is 1; Vf 10 and Vr 4 then
// give forward = 20 - 4 = 16.
ReversibleTerms Reversible(const StepView& v) {
  const Real S = v.Scaled(v.s(0), v.p(0));
  const Real P = v.Scaled(v.pr(0), v.p(1));
  return {S, P, v.p(2) * S - v.p(3) * P};
}

}  // namespace

// The flux is the parameter itself, whatever the amounts are.
Real ConstantFlux(const Model& model, const double* amounts, int stepIndex) {
  return StepView(model, amounts, stepIndex).p(0);
}

Real MassActionIrreversible(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  Real rate = v.p(0);
  // A substrate listed twice is multiplied in twice, giving second order: constant 0.5 and
  // concentration 3 give 0.5 * 3 * 3 = 4.5. Without substrates the rate stays at the constant.
  for (int i = 0; i < v.step().SubstrateCount(); ++i) rate *= v.Concentration(v.s(i));
  return rate;
}

Real MassActionReversible(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  Real forward = v.p(0);
  for (int i = 0; i < v.step().SubstrateCount(); ++i) forward *= v.Concentration(v.s(i));
  // Built like the forward part but from parameter 1, so a step without products has a constant
  // backward rate.
  Real backward = v.p(1);
  for (int i = 0; i < v.step().ProductCount(); ++i) backward *= v.Concentration(v.pr(i));
  return forward - backward;
}

Real HenriMichaelisMenten(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Km = v.p(0), V = v.p(1);
  // The usual V·c/(Km + c) with both sides multiplied by the volume. V 10, Km 2, volume 3 and
  // amount 6 give 60 / (6 + 6) = 5, half of V, since the concentration equals Km.
  return V * v.x(v.s(0)) / (v.vol(v.s(0)) * Km + v.x(v.s(0)));
}

Real ReversibleMichaelisMenten(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  // With S = 2, P = 1 and forward = 16 the flux is 16 / 4 = 4.
  return forward / (1 + S + P);
}

Real SubstrateInhibitionRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real Ki = v.p(4), xs = v.x(v.s(0)), vs = v.vol(v.s(0));
  // Ki divides the squared concentration, so it carries the unit of a concentration squared:
  // concentration 4 and Ki 8 add 2 to the denominator.
  return forward / (1 + S + P + xs * xs / (vs * vs * Ki));
}

Real SubstrateInhibitionIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real V = v.p(1), Ki = v.p(2), xs = v.x(v.s(0)), vs = v.vol(v.s(0));
  const Real S = v.Scaled(v.s(0), v.p(0));
  // The squared term outgrows S at high concentration, so with positive constants the flux passes
  // a maximum and then falls.
  return V * S / (1 + S + xs * xs / (vs * vs * Ki));
}

Real SubstrateActivationIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real V = v.p(0);
  const Real Sc = v.Scaled(v.s(0), v.p(1));
  const Real Sa = v.Scaled(v.s(0), v.p(2));
  // Sc and Sa scale the same substrate by two constants, and V comes first among the parameters.
  // Sc = 1 and Sa = 2 give V * 4 / (1 + 1 + 2 + 4), half of V.
  return V * Sa * Sa / (1 + Sc + Sa + Sa * Sa);
}

Real CompetitiveInhibitionRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real I = v.Scaled(v.m(0), v.p(4));
  // The inhibitor stands beside S and P without multiplying them, so enough substrate outweighs
  // it.
  return forward / (1 + S + P + I);
}

Real CompetitiveInhibitionIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), I = v.Scaled(v.m(0), v.p(2));
  // V = 10, S = 1 and I = 2 give 10 / 4 = 2.5; as S grows the flux still approaches V.
  return V * S / (1 + S + I);
}

Real UncompetitiveInhibitionRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real I = v.Scaled(v.m(0), v.p(4));
  // The inhibitor multiplies only S + P, so it has little effect while both are small.
  return forward / (1 + (S + P) * (1 + I));
}

Real UncompetitiveInhibitionIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), I = v.Scaled(v.m(0), v.p(2));
  // As S grows the flux approaches V / (1 + I), so more substrate cannot restore V.
  return V * S / (1 + S * (1 + I));
}

Real NoncompetitiveInhibitionRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real I = v.Scaled(v.m(0), v.p(4));
  return forward / (1 + I + (S + P) * (1 + I));
}

Real NoncompetitiveInhibitionIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), I = v.Scaled(v.m(0), v.p(2));
  return V * S / (1 + I + S * (1 + I));
}

Real MixedInhibitionRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  // One modifier scaled by two constants: Is acts without substrate or product, Ic multiplies S +
  // P. Equal constants give NoncompetitiveInhibitionRev.
  const Real Is = v.Scaled(v.m(0), v.p(4)), Ic = v.Scaled(v.m(0), v.p(5));
  return forward / (1 + Is + (S + P) * (1 + Ic));
}

Real MixedInhibitionIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1);
  // The two inhibition constants sit at 2 and 3 here, since Vr and Kmp are absent.
  const Real Is = v.Scaled(v.m(0), v.p(2)), Ic = v.Scaled(v.m(0), v.p(3));
  return V * S / (1 + Is + S * (1 + Ic));
}

Real SpecificActivationRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real Ka = v.p(4), A = v.Concentration(v.m(0));
  // A is a plain concentration, not divided by Ka. Multiplying through by A keeps it out of any
  // divisor, so with a nonzero Ka a missing activator gives flux 0.
  return forward * A / (Ka + A * (1 + S + P));
}

Real SpecificActivationIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), Ka = v.p(2), A = v.Concentration(v.m(0));
  // V = 10, S = 1, Ka = 2 and A = 2 give 20 / (2 + 4), about 3.33; enough substrate does not make
  // up for a small A, but enough A removes the effect of Ka.
  return V * S * A / (Ka + A * (1 + S));
}

Real CatalyticActivationRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real Ka = v.p(4), A = v.Concentration(v.m(0));
  // The activator enters as the separate factor A / (Ka + A), independent of how far S and P
  // saturate the step.
  return forward * A / ((Ka + A) * (1 + S + P));
}

Real CatalyticActivationIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), Ka = v.p(2), A = v.Concentration(v.m(0));
  // V = 10, S = 1, Ka = 2 and A = 2 give 20 / (4 * 2) = 2.5.
  return V * S * A / ((Ka + A) * (1 + S));
}

Real MixedActivationRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real Kas = v.p(4), Kac = v.p(5), A = v.Concentration(v.m(0));
  // Equal Kas and Kac give CatalyticActivationRev; Kac = 0 gives SpecificActivationRev with Ka =
  // Kas.
  return forward * A / (Kas + A + (Kac + A) * (S + P));
}

Real MixedActivationIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), Kas = v.p(2), Kac = v.p(3);
  const Real A = v.Concentration(v.m(0));
  return V * S * A / (Kas + A + (Kac + A) * S);
}

Real HyperbolicModifierIrr(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S = v.Scaled(v.s(0), v.p(0)), V = v.p(1), a = v.p(3), b = v.p(4);
  const Real M = v.Scaled(v.m(0), v.p(2));
  // At large M the flux tends to V·b·S / (a + S), so b scales the limiting rate and a the
  // half-saturation point. With a = b = 1 the modifier cancels out. a is a divisor and must be
  // nonzero.
  return V * S * (1 + b * M / a) / (1 + M + S * (1 + M / a));
}

Real HyperbolicModifierRev(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const auto [S, P, forward] = Reversible(v);
  const Real a = v.p(5), b = v.p(6);
  // The modifier's constant, a and b follow the four shared parameters, at 4, 5 and 6.
  const Real M = v.Scaled(v.m(0), v.p(4));
  return forward * (1 + b * M / a) / (1 + M + (S + P) * (1 + M / a));
}

Real AllostericInhibitionMwc(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real V = v.p(0), n = v.p(2), L = v.p(3);
  const Real Ss = v.Scaled(v.s(0), v.p(1));
  const Real I = v.Scaled(v.m(0), v.p(4));
  // With L = 0 this reduces to V·Ss / (1 + Ss). Ss = 1, I = 0, n = 2 and L = 4 give V * 1 * 2 / (4
  // + 4), a quarter of V.
  return V * Ss * std::pow(1 + Ss, n - 1) / (std::pow(1 + Ss, n) + L * std::pow(1 + I, n));
}

// Parameters "Vf", "Vr", "Kms", "Kmp", "n", "Ki"; the inhibitor's amount,
// not its concentration, is raised to n.
Real AllostericInhibitionEmpirical(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Vf = v.p(0), Vr = v.p(1), n = v.p(4), Ki = v.p(5);
  const Real S = v.Scaled(v.s(0), v.p(2)), P = v.Scaled(v.pr(0), v.p(3));
  // The power covers the amount alone: amount 4, n 2, volume 2 and Ki 4 add 16 / 8 = 2 to the
  // denominator.
  return (Vf * S - Vr * P) / (1 + S + P + std::pow(v.x(v.m(0)), n) / (v.vol(v.m(0)) * Ki));
}

Real HillCooperativity(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real S05 = v.p(0), V = v.p(1), h = v.p(2), xs = v.x(v.s(0));
  // The volume is raised to h along with S05, which keeps half of V at concentration S05 for any
  // h. A negative amount with a fractional h gives NaN.
  return V * std::pow(xs, h) / (std::pow(v.vol(v.s(0)) * S05, h) + std::pow(xs, h));
}

namespace {

// The common part of the reversible Hill laws, with parameters "Keq", "Vf",
// "S0.5", "P0.5", "h" first: Vf·Sh·Y·(Sh + Ph)^(h − 1) / ((Sh + Ph)^h + rest),
// where Y compares the amounts themselves.
Real ReversibleHillRate(const StepView& v, Real Ph, Real rest) {
  // Parameter 3 is not read here: the callers have already used it to make Ph.
  const Real Keq = v.p(0), Vf = v.p(1), h = v.p(4);
  const Real xs = v.x(v.s(0));
  const Real Sh = v.Scaled(v.s(0), v.p(2));
  // Y is the distance from equilibrium: 0 when product over substrate equals Keq, negative beyond
  // it. Amounts 2 and 6 with Keq 4 give 1 - 6/8 = 0.25. A zero substrate amount leaves Y without a
  // finite value.
  const Real Y = 1 - v.x(v.pr(0)) / (xs * Keq);
  return Vf * Sh * Y * std::pow(Sh + Ph, h - 1) / (std::pow(Sh + Ph, h) + rest);
}

}  // namespace

// The product's amount is divided by the substrate's compartment volume.
Real ReversibleHill(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Ph = v.x(v.pr(0)) / (v.vol(v.s(0)) * v.p(3));
  return ReversibleHillRate(v, Ph, 1);
}

Real ReversibleHill1Modifier(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real h = v.p(4), alpha = v.p(6);
  const Real Ph = v.Scaled(v.pr(0), v.p(3));
  const Real mu = std::pow(v.Scaled(v.m(0), v.p(5)), h);
  // Without modifier and with positive h, mu is 0 and the last term is 1, as in ReversibleHill. mu
  // = 1 and alpha = 3 give 2 / 4 = 0.5, a smaller denominator and so a larger flux; alpha below 1
  // lowers the flux.
  return ReversibleHillRate(v, Ph, (1 + mu) / (1 + alpha * mu));
}

// The cross term of the denominator is weighted by G = vol(m2)·Mb0.5, not by
// alpha-b.
Real ReversibleHill2Modifiers(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real h = v.p(4), alphaA = v.p(6), Mb05 = v.p(7), alphaB = v.p(8), alphaAB = v.p(9);
  const Real Ph = v.Scaled(v.pr(0), v.p(3));
  const Real muA = std::pow(v.Scaled(v.m(0), v.p(5)), h);
  const Real muB = std::pow(v.Scaled(v.m(1), Mb05), h);
  const Real G = v.vol(v.m(1)) * Mb05;
  const Real N = 1 + muA + muB + alphaAB * muA * muB;
  const Real D = 1 + alphaA * (muA + G * alphaAB * muA * muB) + alphaB * muB;
  // When muB is 0 the quotient becomes (1 + muA) / (1 + alphaA·muA), the form of the one-modifier
  // law.
  return ReversibleHillRate(v, Ph, N / D);
}

Real UniUni(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Kms = v.p(0), Kmp = v.p(1), Vf = v.p(2), Keq = v.p(3);
  const Real xs = v.x(v.s(0)), xp = v.x(v.pr(0));
  // There is no Vr: Keq fixes the reverse direction, and the flux changes sign where xp / xs
  // equals Keq.
  return Vf * (xs - xp / Keq) / (Kms * v.vol(v.s(0)) * (1 + xp / (v.vol(v.pr(0)) * Kmp)) + xs);
}

Real IsoUniUni(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Kms = v.p(0), Kmp = v.p(1), Kii = v.p(2), Vf = v.p(3), Keq = v.p(4);
  const Real xs = v.x(v.s(0)), xp = v.x(v.pr(0)), vp = v.vol(v.pr(0));
  // Kii lets the product also multiply the substrate's own term, so high substrate cannot overcome
  // it. As Kii grows the law approaches UniUni.
  return Vf * (xs - xp / Keq) / (Kms * v.vol(v.s(0)) * (1 + xp / (vp * Kmp)) + xs * (1 + xp / (vp * Kii)));
}

// Parameters "Kma", "Kmp", "Kmq", "Kip", "Keq", "Vf", "Vr".
Real OrderedUniBi(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Kma = v.p(0), Kmp = v.p(1), Kmq = v.p(2), Kip = v.p(3), Keq = v.p(4), Vf = v.p(5), Vr = v.p(6);
  const int A = v.s(0), P = v.pr(0), Q = v.pr(1);
  const Real xA = v.x(A), xP = v.x(P), xQ = v.x(Q), vA = v.vol(A), vP = v.vol(P), vQ = v.vol(Q);
  // Without products the whole law shrinks to Vf·xA / (Kma·vA + xA).
  const Real numerator = Vf * (xA - (vP / Keq) * xP * xQ);
  const Real denominator =
      Kma * vA + xA * (1 + xP / Kip) + (Kmq * vQ * xP + Kmp * vP * xQ + xP * xQ) * (Vf * vP * (vP / Keq) / Vr);
  return numerator / denominator;
}

// Parameters "Kma", "Kmb", "Kmp", "Kia", "Keq", "Vf", "Vr". The term
// x(A)·vol(A)/Kia multiplies by the volume.
Real OrderedBiUni(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Kma = v.p(0), Kmb = v.p(1), Kmp = v.p(2), Kia = v.p(3), Keq = v.p(4), Vf = v.p(5), Vr = v.p(6);
  // The listed order of the substrates matters: Kma is paired with the amount of B and Kmb with
  // that of A.
  const int A = v.s(0), B = v.s(1), P = v.pr(0);
  const Real xA = v.x(A), xB = v.x(B), xP = v.x(P), vA = v.vol(A), vB = v.vol(B), vP = v.vol(P);
  const Real numerator = Vf * (xA * xB - xP / (Keq * vA));
  const Real denominator = xA * xB + Kma * vA * xB + Kmb * vB * xA +
                           (Kmp * vP + xP * (1 + xA * vA / Kia)) * (Vf / (Keq * vA)) / (Vr * vA);
  return numerator / denominator;
}

// Parameters "Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kib",
// "Kip". Vr divides T3 alone, not T4.
Real OrderedBiBi(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Keq = v.p(0), Vf = v.p(1), Vr = v.p(2), Kma = v.p(3), Kmb = v.p(4), Kmp = v.p(5), Kmq = v.p(6),
             Kia = v.p(7), Kib = v.p(8), Kip = v.p(9);
  const int A = v.s(0), B = v.s(1), P = v.pr(0), Q = v.pr(1);
  const Real xA = v.x(A), xB = v.x(B), xP = v.x(P), xQ = v.x(Q);
  const Real vA = v.vol(A), vB = v.vol(B), vP = v.vol(P), vQ = v.vol(Q);
  // r weighs the product term against the substrate term. With both volumes 1 and Keq 2 it is 0.5,
  // so amounts 2 and 3 against 3 and 4 give 6 - 6 = 0, no net flux.
  const Real r = vA / (Keq * vP);
  const Real numerator = Vf * (xA * xB - xP * xQ * r);
  // T1 feeds T2 and T2 feeds T3, while T4 stands apart. T3 carries xQ and T4 carries xP, so both
  // vanish when there is no product.
  const Real T1 = 1 + Kma * xB * vA / (vB * vA * Kia * Kmb);
  const Real T2 = T1 * Kmp * vP + (1 + xB / (Kib * vP)) * xP;
  const Real T3 = T2 * xQ * vP / Vr;
  const Real T4 = (1 + xA / (vA * Kia)) * Kmq * xP * vQ;
  const Real denominator =
      (T3 + T4) * Vf * r + (1 + xP / (Kip * vQ)) * xA * xB + (vA * Kia + xA) * vB * Kmb + Kma * vA * xB;
  return vA * numerator / denominator;
}

// Parameters "Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kiq".
Real PingPongBiBi(const Model& model, const double* amounts, int stepIndex) {
  StepView v(model, amounts, stepIndex);
  const Real Keq = v.p(0), Vf = v.p(1), Vr = v.p(2), Kma = v.p(3), Kmb = v.p(4), Kmp = v.p(5), Kmq = v.p(6),
             Kia = v.p(7), Kiq = v.p(8);
  const int A = v.s(0), B = v.s(1), P = v.pr(0), Q = v.pr(1);
  const Real xA = v.x(A), xB = v.x(B), xP = v.x(P), xQ = v.x(Q);
  const Real vA = v.vol(A), vB = v.vol(B), vP = v.vol(P), vQ = v.vol(Q);
  const Real r = vA / (vP * Keq);
  const Real numerator = Vf * (xA * xB - xP * xQ * r);
  const Real T1 = (1 + xA * vA / Kia) * Kmq * xP * vQ;
  const Real T2 = (Kmp * vP + xP) * xQ;
  // Every term holds at least one amount, unlike in OrderedBiBi, so the quotient is defined only
  // while some reactant is present.
  const Real denominator = (T1 + T2) * (r * Vf / vA) * vP / Vr + (1 + xQ / (Kiq * vQ)) * Kma * xB * vA +
                           Kmb * vB * xA + xA * xB;
  return vA * vP * numerator / denominator;
}

}  // namespace plexa::rate_laws
