#pragma once

#include <cmath>
#include <tuple>

namespace plexa::rate_laws {

// The rate laws of the built-in kinetic types, each written once as a
// formula over an algebra, so that the evaluation in extended precision, the
// SBML text of a law and the packed evaluation of the common laws cannot
// drift apart. A formula reads its step through a view v:
//
//   v.s(i), v.pr(i), v.m(i)   the i-th substrate, product and modifier
//   v.x(r), v.vol(r)          a metabolite's amount and its volume
//   v.Concentration(r)        x(r) / vol(r)
//   v.p(i)                    the i-th parameter
//   v.SubstrateCount(), v.ProductCount()
//
// and combines the values with + - * /, Pow and Group. The order of the
// operations is the one the value algebra computes (C++ precedence, left to
// right), so a view over long double gives the rate operation for operation;
// a text view prints the same tree, and Group marks where the SBML text
// brackets a term that its precedence would not bracket (an identity for
// numbers). The formulas name their parameters as the type's parameter names
// do.

inline long double Group(long double value) { return value; }
inline long double Pow(long double base, long double exponent) { return std::pow(base, exponent); }

namespace terms {

// x(r) / (vol(r)·K): an amount scaled by its volume and a constant.
template <typename View, typename Metabolite, typename Value>
auto Scaled(const View& v, const Metabolite& r, const Value& constant) {
  return Group(v.x(r) / (v.vol(r) * constant));
}

// x(s0)² / (vol(s0)²·Ki), multiplied out as the laws read it.
template <typename View, typename Value>
auto SubstrateSquare(const View& v, const Value& Ki) {
  const auto xs = v.x(v.s(0));
  const auto vs = v.vol(v.s(0));
  return Group(xs * xs / (vs * vs * Ki));
}

// Parameters "Kms", "Kmp", "Vf", "Vr" lead every reversible one-substrate
// law below: S and P scaled by Kms and Kmp, and forward = Vf·S − Vr·P.
template <typename View>
struct Reversible {
  using Value = typename View::Value;
  explicit Reversible(const View& v)
      : S(Scaled(v, v.s(0), v.p(0))), P(Scaled(v, v.pr(0), v.p(1))), forward(Group(v.p(2) * S - v.p(3) * P)) {}
  Value S, P, forward;
};

// The irreversible one-substrate laws lead with "Km" (or "Kms") and "V".
template <typename View>
auto Sirr(const View& v) {
  return Scaled(v, v.s(0), v.p(0));
}

// The common part of the reversible Hill laws, with parameters "Keq", "Vf",
// "S0.5", "P0.5", "h" first: Vf·Sh·Y·(Sh + Ph)^(h − 1) / ((Sh + Ph)^h + rest),
// where Y compares the amounts themselves.
template <typename View, typename Value>
auto ReversibleHillRate(const View& v, const Value& Ph, const Value& rest) {
  const auto Keq = v.p(0), Vf = v.p(1), h = v.p(4);
  const auto xs = v.x(v.s(0));
  const auto Sh = Scaled(v, v.s(0), v.p(2));
  const auto Y = 1 - v.x(v.pr(0)) / (xs * Keq);
  return Vf * Sh * Y * Pow(Sh + Ph, h - 1) / (Pow(Sh + Ph, h) + rest);
}

}  // namespace terms

namespace formulas {

struct ConstantFlux {
  template <typename View>
  static auto Rate(const View& v) {
    return v.p(0);
  }
};

struct MassActionIrreversible {
  template <typename View>
  static auto Rate(const View& v) {
    auto rate = v.p(0);
    for (int i = 0; i < v.SubstrateCount(); ++i) rate = rate * v.Concentration(v.s(i));
    return rate;
  }
};

struct MassActionReversible {
  template <typename View>
  static auto Rate(const View& v) {
    auto forward = v.p(0);
    for (int i = 0; i < v.SubstrateCount(); ++i) forward = forward * v.Concentration(v.s(i));
    auto backward = v.p(1);
    for (int i = 0; i < v.ProductCount(); ++i) backward = backward * v.Concentration(v.pr(i));
    return Group(forward) - Group(backward);
  }
};

struct HenriMichaelisMenten {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Km = v.p(0), V = v.p(1);
    return V * v.x(v.s(0)) / (v.vol(v.s(0)) * Km + v.x(v.s(0)));
  }
};

struct ReversibleMichaelisMenten {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    return r.forward / (1 + r.S + r.P);
  }
};

struct SubstrateInhibitionRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    return r.forward / (1 + r.S + r.P + terms::SubstrateSquare(v, v.p(4)));
  }
};

struct SubstrateInhibitionIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto V = v.p(1);
    const auto S = terms::Sirr(v);
    return V * S / (1 + S + terms::SubstrateSquare(v, v.p(2)));
  }
};

struct SubstrateActivationIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto V = v.p(0);
    const auto Sc = terms::Scaled(v, v.s(0), v.p(1));
    const auto Sa = terms::Scaled(v, v.s(0), v.p(2));
    return V * Sa * Sa / (1 + Sc + Sa + Sa * Sa);
  }
};

struct CompetitiveInhibitionRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto I = terms::Scaled(v, v.m(0), v.p(4));
    return r.forward / (1 + r.S + r.P + I);
  }
};

struct CompetitiveInhibitionIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), I = terms::Scaled(v, v.m(0), v.p(2));
    return V * S / (1 + S + I);
  }
};

struct UncompetitiveInhibitionRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto I = terms::Scaled(v, v.m(0), v.p(4));
    return r.forward / (1 + (r.S + r.P) * (1 + I));
  }
};

struct UncompetitiveInhibitionIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), I = terms::Scaled(v, v.m(0), v.p(2));
    return V * S / (1 + S * (1 + I));
  }
};

struct NoncompetitiveInhibitionRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto I = terms::Scaled(v, v.m(0), v.p(4));
    return r.forward / (1 + I + (r.S + r.P) * (1 + I));
  }
};

struct NoncompetitiveInhibitionIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), I = terms::Scaled(v, v.m(0), v.p(2));
    return V * S / (1 + I + S * (1 + I));
  }
};

struct MixedInhibitionRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto Is = terms::Scaled(v, v.m(0), v.p(4)), Ic = terms::Scaled(v, v.m(0), v.p(5));
    return r.forward / (1 + Is + (r.S + r.P) * (1 + Ic));
  }
};

struct MixedInhibitionIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1);
    const auto Is = terms::Scaled(v, v.m(0), v.p(2)), Ic = terms::Scaled(v, v.m(0), v.p(3));
    return V * S / (1 + Is + S * (1 + Ic));
  }
};

struct SpecificActivationRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto Ka = v.p(4), A = v.Concentration(v.m(0));
    return r.forward * A / (Ka + A * (1 + r.S + r.P));
  }
};

struct SpecificActivationIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), Ka = v.p(2), A = v.Concentration(v.m(0));
    return V * S * A / (Ka + A * (1 + S));
  }
};

struct CatalyticActivationRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto Ka = v.p(4), A = v.Concentration(v.m(0));
    return r.forward * A / ((Ka + A) * (1 + r.S + r.P));
  }
};

struct CatalyticActivationIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), Ka = v.p(2), A = v.Concentration(v.m(0));
    return V * S * A / ((Ka + A) * (1 + S));
  }
};

struct MixedActivationRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto Kas = v.p(4), Kac = v.p(5), A = v.Concentration(v.m(0));
    return r.forward * A / (Kas + A + (Kac + A) * (r.S + r.P));
  }
};

struct MixedActivationIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), Kas = v.p(2), Kac = v.p(3);
    const auto A = v.Concentration(v.m(0));
    return V * S * A / (Kas + A + (Kac + A) * S);
  }
};

struct HyperbolicModifierIrr {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S = terms::Sirr(v), V = v.p(1), a = v.p(3), b = v.p(4);
    const auto M = terms::Scaled(v, v.m(0), v.p(2));
    return V * S * (1 + b * M / a) / (1 + M + S * (1 + M / a));
  }
};

struct HyperbolicModifierRev {
  template <typename View>
  static auto Rate(const View& v) {
    const terms::Reversible r(v);
    const auto a = v.p(5), b = v.p(6);
    const auto M = terms::Scaled(v, v.m(0), v.p(4));
    return r.forward * (1 + b * M / a) / (1 + M + (r.S + r.P) * (1 + M / a));
  }
};

struct AllostericInhibitionMwc {
  template <typename View>
  static auto Rate(const View& v) {
    const auto V = v.p(0), n = v.p(2), L = v.p(3);
    const auto Ss = terms::Scaled(v, v.s(0), v.p(1));
    const auto I = terms::Scaled(v, v.m(0), v.p(4));
    return V * Ss * Pow(1 + Ss, n - 1) / (Pow(1 + Ss, n) + L * Pow(1 + I, n));
  }
};

// Parameters "Vf", "Vr", "Kms", "Kmp", "n", "Ki"; the inhibitor's amount,
// not its concentration, is raised to n.
struct AllostericInhibitionEmpirical {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Vf = v.p(0), Vr = v.p(1), n = v.p(4), Ki = v.p(5);
    const auto S = terms::Scaled(v, v.s(0), v.p(2)), P = terms::Scaled(v, v.pr(0), v.p(3));
    return (Vf * S - Vr * P) / (1 + S + P + Pow(v.x(v.m(0)), n) / (v.vol(v.m(0)) * Ki));
  }
};

struct HillCooperativity {
  template <typename View>
  static auto Rate(const View& v) {
    const auto S05 = v.p(0), V = v.p(1), h = v.p(2), xs = v.x(v.s(0));
    return V * Pow(xs, h) / (Pow(v.vol(v.s(0)) * S05, h) + Pow(xs, h));
  }
};

// The product's amount is divided by the substrate's compartment volume.
struct ReversibleHill {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Ph = Group(v.x(v.pr(0)) / (v.vol(v.s(0)) * v.p(3)));
    return terms::ReversibleHillRate(v, Ph, typename View::Value(1));
  }
};

struct ReversibleHill1Modifier {
  template <typename View>
  static auto Rate(const View& v) {
    const auto h = v.p(4), alpha = v.p(6);
    const auto Ph = terms::Scaled(v, v.pr(0), v.p(3));
    const auto mu = Group(Pow(terms::Scaled(v, v.m(0), v.p(5)), h));
    return terms::ReversibleHillRate(v, Ph, (1 + mu) / (1 + alpha * mu));
  }
};

// The cross term of the denominator is weighted by G = vol(m2)·Mb0.5, not by
// alpha-b.
struct ReversibleHill2Modifiers {
  template <typename View>
  static auto Rate(const View& v) {
    const auto h = v.p(4), alphaA = v.p(6), Mb05 = v.p(7), alphaB = v.p(8), alphaAB = v.p(9);
    const auto Ph = terms::Scaled(v, v.pr(0), v.p(3));
    const auto muA = Group(Pow(terms::Scaled(v, v.m(0), v.p(5)), h));
    const auto muB = Group(Pow(terms::Scaled(v, v.m(1), Mb05), h));
    const auto G = Group(v.vol(v.m(1)) * Mb05);
    const auto N = 1 + muA + muB + alphaAB * muA * muB;
    const auto D = 1 + alphaA * (muA + G * alphaAB * muA * muB) + alphaB * muB;
    return terms::ReversibleHillRate(v, Ph, N / D);
  }
};

struct UniUni {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Kms = v.p(0), Kmp = v.p(1), Vf = v.p(2), Keq = v.p(3);
    const auto xs = v.x(v.s(0)), xp = v.x(v.pr(0));
    return Vf * (xs - xp / Keq) / (Kms * v.vol(v.s(0)) * (1 + xp / (v.vol(v.pr(0)) * Kmp)) + xs);
  }
};

struct IsoUniUni {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Kms = v.p(0), Kmp = v.p(1), Kii = v.p(2), Vf = v.p(3), Keq = v.p(4);
    const auto xs = v.x(v.s(0)), xp = v.x(v.pr(0)), vp = v.vol(v.pr(0));
    return Vf * (xs - xp / Keq) / (Kms * v.vol(v.s(0)) * (1 + xp / (vp * Kmp)) + xs * (1 + xp / (vp * Kii)));
  }
};

// Parameters "Kma", "Kmp", "Kmq", "Kip", "Keq", "Vf", "Vr".
struct OrderedUniBi {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Kma = v.p(0), Kmp = v.p(1), Kmq = v.p(2), Kip = v.p(3), Keq = v.p(4), Vf = v.p(5), Vr = v.p(6);
    const auto A = v.s(0), P = v.pr(0), Q = v.pr(1);
    const auto xA = v.x(A), xP = v.x(P), xQ = v.x(Q), vA = v.vol(A), vP = v.vol(P), vQ = v.vol(Q);
    const auto numerator = Vf * (xA - Group(vP / Keq) * xP * xQ);
    const auto denominator =
        Kma * vA + xA * (1 + xP / Kip) + (Kmq * vQ * xP + Kmp * vP * xQ + xP * xQ) * (Vf * vP * (vP / Keq) / Vr);
    return Group(numerator) / denominator;
  }
};

// Parameters "Kma", "Kmb", "Kmp", "Kia", "Keq", "Vf", "Vr". The term
// x(A)·vol(A)/Kia multiplies by the volume.
struct OrderedBiUni {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Kma = v.p(0), Kmb = v.p(1), Kmp = v.p(2), Kia = v.p(3), Keq = v.p(4), Vf = v.p(5), Vr = v.p(6);
    const auto A = v.s(0), B = v.s(1), P = v.pr(0);
    const auto xA = v.x(A), xB = v.x(B), xP = v.x(P), vA = v.vol(A), vB = v.vol(B), vP = v.vol(P);
    const auto numerator = Vf * (xA * xB - xP / (Keq * vA));
    const auto denominator = xA * xB + Kma * vA * xB + Kmb * vB * xA +
                             (Kmp * vP + xP * (1 + xA * vA / Kia)) * (Vf / (Keq * vA)) / (Vr * vA);
    return Group(numerator) / denominator;
  }
};

// Parameters "Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kib",
// "Kip". Vr divides T3 alone, not T4.
struct OrderedBiBi {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Keq = v.p(0), Vf = v.p(1), Vr = v.p(2), Kma = v.p(3), Kmb = v.p(4), Kmp = v.p(5), Kmq = v.p(6),
               Kia = v.p(7), Kib = v.p(8), Kip = v.p(9);
    const auto A = v.s(0), B = v.s(1), P = v.pr(0), Q = v.pr(1);
    const auto xA = v.x(A), xB = v.x(B), xP = v.x(P), xQ = v.x(Q);
    const auto vA = v.vol(A), vB = v.vol(B), vP = v.vol(P), vQ = v.vol(Q);
    const auto r = Group(vA / (Keq * vP));
    const auto numerator = Vf * (xA * xB - xP * xQ * r);
    const auto T1 = Group(1 + Kma * xB * vA / (vB * vA * Kia * Kmb));
    const auto T2 = Group(T1 * Kmp * vP + (1 + xB / (Kib * vP)) * xP);
    const auto T3 = Group(T2 * xQ * vP / Vr);
    const auto T4 = Group((1 + xA / (vA * Kia)) * Kmq * xP * vQ);
    const auto denominator =
        (T3 + T4) * Vf * r + (1 + xP / (Kip * vQ)) * xA * xB + (vA * Kia + xA) * vB * Kmb + Kma * vA * xB;
    return vA * numerator / denominator;
  }
};

// Parameters "Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kiq".
struct PingPongBiBi {
  template <typename View>
  static auto Rate(const View& v) {
    const auto Keq = v.p(0), Vf = v.p(1), Vr = v.p(2), Kma = v.p(3), Kmb = v.p(4), Kmp = v.p(5), Kmq = v.p(6),
               Kia = v.p(7), Kiq = v.p(8);
    const auto A = v.s(0), B = v.s(1), P = v.pr(0), Q = v.pr(1);
    const auto xA = v.x(A), xB = v.x(B), xP = v.x(P), xQ = v.x(Q);
    const auto vA = v.vol(A), vB = v.vol(B), vP = v.vol(P), vQ = v.vol(Q);
    const auto r = Group(vA / (vP * Keq));
    const auto numerator = Vf * (xA * xB - xP * xQ * r);
    const auto T1 = Group((1 + xA * vA / Kia) * Kmq * xP * vQ);
    const auto T2 = Group((Kmp * vP + xP) * xQ);
    const auto denominator = (T1 + T2) * (r * Vf / vA) * vP / Vr + (1 + xQ / (Kiq * vQ)) * Kma * xB * vA +
                             Kmb * vB * xA + xA * xB;
    return vA * vP * numerator / denominator;
  }
};

// Every built-in law, for the tables that map a type's rate function to its
// formula.
using BuiltInLaws =
    std::tuple<ConstantFlux, MassActionIrreversible, MassActionReversible, HenriMichaelisMenten,
               ReversibleMichaelisMenten, SubstrateInhibitionRev, SubstrateInhibitionIrr, SubstrateActivationIrr,
               CompetitiveInhibitionRev, CompetitiveInhibitionIrr, UncompetitiveInhibitionRev,
               UncompetitiveInhibitionIrr, NoncompetitiveInhibitionRev, NoncompetitiveInhibitionIrr,
               MixedInhibitionRev, MixedInhibitionIrr, SpecificActivationRev, SpecificActivationIrr,
               CatalyticActivationRev, CatalyticActivationIrr, MixedActivationRev, MixedActivationIrr,
               HyperbolicModifierIrr, HyperbolicModifierRev, AllostericInhibitionMwc, AllostericInhibitionEmpirical,
               HillCooperativity, ReversibleHill, ReversibleHill1Modifier, ReversibleHill2Modifiers, UniUni,
               IsoUniUni, OrderedUniBi, OrderedBiUni, OrderedBiBi, PingPongBiBi>;

}  // namespace formulas
}  // namespace plexa::rate_laws
