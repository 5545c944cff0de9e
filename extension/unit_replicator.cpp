/*
 * Copies a base model into the extended model and appends the transport steps that link its units.
 * Compartments and steps go to two running positions, while metabolites are placed by unit number,
 * so each unit's compartments have to land where the computed compartment indices expect them.
 * Scattered values are drawn at the moment of copying, so reordering calls changes the resulting
 * model.
 */
#include "extension/unit_replicator.h"

#include <algorithm>
#include <span>
#include <utility>

#include "extension/drawn_values.h"
#include "extension/random.h"
#include "model/check.h"
#include "model/model.h"

namespace plexa {
namespace {

// Works in place because a unit's metabolites form one block in base order: with 5 base
// metabolites, unit 2 has offset 10 and base index 3 becomes 13.
void ShiftIndices(std::span<int32_t> indices, int32_t offset) {
  for (int32_t& index : indices) index += offset;
}

}  // namespace

UnitReplicator::UnitReplicator(const Model& base, const KineticTypeDatabase& types, Model& extended,
                               RandomVariates& random)
    : base_(base), extended_(extended), random_(random) {
  // Looked up once: a grid has millions of transport steps.
  const bool found = transportStep_.Setup(types, "", "Mass action (reversible)", 1, 1, 0, 1);
  PLEXA_CHECK(found, "the kinetic types of a build hold the built-in types");
  transportStep_.SetParameterCount(2);
  for (int32_t j = 0; j < base.metaboliteCount; ++j) {
    if (base.metabolites[j].mobile) mobile_.push_back(j);
  }
  // CopySteps takes parameters from this snapshot but names from the base model, which must
  // therefore outlive the replicator and keep its steps in order.
  stepTemplates_.assign(base.steps.begin(), base.steps.begin() + base.stepCount);
  for (Step& step : stepTemplates_) step.name.clear();
}

void UnitReplicator::CopyCompartments(std::string_view suffix) {
  for (int32_t k = 0; k < base_.compartmentCount; ++k) {
    const Compartment& source = base_.compartments[k];
    Compartment& copy = extended_.compartments[nextCompartment_++];
    copy.CopyFrom(source);
    copy.name.AssignConcatenation(source.name, suffix);
    // With Uniform scatter, a volume of 10 and an amplitude of 20, a draw u gives 10 - 1 + 2u, so
    // from 9 to just below 11.
    copy.volume = random_.ScatterValue(source.volume, source.volumeScatter);
  }
}

// Advances the position by one base set only, so it goes with metabolites copied with
// sharedCompartments true, whose compartment offset is 0.
void UnitReplicator::CopySharedCompartments() {
  for (int32_t k = 0; k < base_.compartmentCount; ++k) {
    extended_.compartments[nextCompartment_++].CopyFrom(base_.compartments[k]);
  }
}

void UnitReplicator::CopyMetabolites(int64_t unit, std::string_view suffix, bool sharedCompartments) {
  const auto first = static_cast<int32_t>(unit * base_.metaboliteCount);
  const auto compartmentOffset = sharedCompartments ? 0 : static_cast<int32_t>(unit * base_.compartmentCount);
  for (int32_t j = 0; j < base_.metaboliteCount; ++j) {
    const Metabolite& source = base_.metabolites[j];
    Metabolite& copy = extended_.metabolites[first + j];
    copy.CopyFrom(source);
    copy.compartment = source.compartment + compartmentOffset;
    copy.name.AssignConcatenation(source.name, suffix);
    copy.concentration = random_.ScatterValue(source.concentration, source.concentrationScatter);
  }
}

void UnitReplicator::CopySteps(int64_t unit, std::string_view suffix) {
  const auto offset = static_cast<int32_t>(unit * base_.metaboliteCount);
  for (int32_t s = 0; s < base_.stepCount; ++s) {
    const Step& source = stepTemplates_[s];
    Step& copy = extended_.steps[nextStep_++];
    copy.CopyFrom(source);
    ShiftIndices(copy.substrates, offset);
    ShiftIndices(copy.products, offset);
    ShiftIndices(copy.modifiers, offset);
    copy.name.AssignConcatenation(base_.steps[s].name, suffix);
    for (int32_t p = 0; p < source.ParameterCount(); ++p) {
      copy.parameters[p] = random_.ScatterValue(source.parameters[p], source.parameterScatter[p]);
    }
  }
}

// Takes positions in the extended model, not base indices: BuildSoup passes u * M + j and j,
// linking a peripheral copy to the external one.
void UnitReplicator::AddTransportStep(std::string_view name, int64_t fromMetabolite, int64_t toMetabolite,
                                      double rate) {
  Step& step = extended_.steps[nextStep_++];
  step.CopyFrom(transportStep_);
  step.name = name;
  step.parameters[0] = rate;
  step.parameters[1] = rate;
  step.substrates[0] = static_cast<int32_t>(fromMetabolite);
  step.products[0] = static_cast<int32_t>(toMetabolite);
}

bool UnitReplicator::ScattersVolumes() const { return DrawsVolumes(base_); }

bool UnitReplicator::ScattersConcentrations() const { return DrawsConcentrations(base_); }

bool UnitReplicator::ScattersParameters() const { return DrawsParameters(base_); }

// The copy has its own positions and templates but refers to the same models and random source, so
// concurrent use suits only disjoint ranges and copies that draw nothing.
UnitReplicator UnitReplicator::At(int64_t compartmentPosition, int64_t stepPosition) const {
  UnitReplicator positioned(*this);
  positioned.MoveTo(compartmentPosition, stepPosition);
  return positioned;
}

// Metabolites need no position here, since their place follows from the unit number.
void UnitReplicator::MoveTo(int64_t compartmentPosition, int64_t stepPosition) {
  nextCompartment_ = static_cast<int32_t>(compartmentPosition);
  nextStep_ = static_cast<int32_t>(stepPosition);
}

int32_t UnitReplicator::BaseMetaboliteCount() const { return base_.metaboliteCount; }

int32_t UnitReplicator::BaseCompartmentCount() const { return base_.compartmentCount; }

int32_t UnitReplicator::BaseStepCount() const { return base_.stepCount; }

std::string_view UnitReplicator::BaseMetaboliteName(int32_t j) const { return base_.metabolites[j].name; }

double UnitReplicator::TransportRate(int32_t j) const { return base_.TransportRate(j); }

}  // namespace plexa
