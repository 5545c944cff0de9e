/*
 * Declares the rate laws with one common signature of model, amounts and step index, so that a
 * single function pointer type can hold any of them. The caller supplies a step with as many
 * reactants, modifiers and parameters as its law reads, since the laws check none of this. A
 * positive result runs from substrates to products, and the laws with a reverse term can return a
 * negative one.
 */
#pragma once

#include "model/kinetic_type.h"

namespace plexa::rate_laws {

// The rate laws of the built-in kinetic types, in the order of the table of
// built-in types. Each reads the step's first substrates, products and
// modifiers, their amounts (indexed by rowPosition) and compartment volumes,
// and the step's parameters in the order of the type's parameter names.
long double ConstantFlux(const Model&, const double*, int);
// The two mass action laws loop over however many reactants the step lists; the laws after them
// read fixed positions.
long double MassActionIrreversible(const Model&, const double*, int);
long double MassActionReversible(const Model&, const double*, int);
long double HenriMichaelisMenten(const Model&, const double*, int);
long double ReversibleMichaelisMenten(const Model&, const double*, int);
long double SubstrateInhibitionRev(const Model&, const double*, int);
// The laws ending in Irr never read a product, so its amount does not affect them.
long double SubstrateInhibitionIrr(const Model&, const double*, int);
long double SubstrateActivationIrr(const Model&, const double*, int);
long double CompetitiveInhibitionRev(const Model&, const double*, int);
long double CompetitiveInhibitionIrr(const Model&, const double*, int);
long double UncompetitiveInhibitionRev(const Model&, const double*, int);
long double UncompetitiveInhibitionIrr(const Model&, const double*, int);
long double NoncompetitiveInhibitionRev(const Model&, const double*, int);
long double NoncompetitiveInhibitionIrr(const Model&, const double*, int);
long double MixedInhibitionRev(const Model&, const double*, int);
long double MixedInhibitionIrr(const Model&, const double*, int);
long double SpecificActivationRev(const Model&, const double*, int);
long double SpecificActivationIrr(const Model&, const double*, int);
long double CatalyticActivationRev(const Model&, const double*, int);
long double CatalyticActivationIrr(const Model&, const double*, int);
long double MixedActivationRev(const Model&, const double*, int);
long double MixedActivationIrr(const Model&, const double*, int);
long double HyperbolicModifierIrr(const Model&, const double*, int);
long double HyperbolicModifierRev(const Model&, const double*, int);
long double AllostericInhibitionMwc(const Model&, const double*, int);
// Both limiting rates come before the half-saturation constants here, unlike in the Rev laws
// above.
long double AllostericInhibitionEmpirical(const Model&, const double*, int);
long double HillCooperativity(const Model&, const double*, int);
long double ReversibleHill(const Model&, const double*, int);
long double ReversibleHill1Modifier(const Model&, const double*, int);
// The only law that reads a second modifier; the order of the two decides which constants apply to
// each.
long double ReversibleHill2Modifiers(const Model&, const double*, int);
long double UniUni(const Model&, const double*, int);
long double IsoUniUni(const Model&, const double*, int);
// Reads two products, OrderedBiUni two substrates, and the two BiBi laws two of each, in the
// listed order.
long double OrderedUniBi(const Model&, const double*, int);
long double OrderedBiUni(const Model&, const double*, int);
long double OrderedBiBi(const Model&, const double*, int);
long double PingPongBiBi(const Model&, const double*, int);

}  // namespace plexa::rate_laws
