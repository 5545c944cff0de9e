#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/step.h"

namespace plexa {

class KineticTypeDatabase;
class Model;
class RandomVariates;

// Fills the records of an extended model, already sized for the whole
// extension, with the copies of one base model: compartments, metabolites
// and steps unit by unit, then transport steps. Compartments and steps go to
// the next free position; the metabolites of unit u always sit at u·M.
// Every scattered value is drawn from random when it is computed, so the
// call order of the topology fixes which random number goes to which value.
class UnitReplicator {
 public:
  UnitReplicator(const Model& base, const KineticTypeDatabase& types, Model& extended, RandomVariates& random);

  // Copies of the base compartments named base name + suffix, volumes
  // scattered.
  void CopyCompartments(std::string_view suffix);
  // Unchanged copies of the base compartments, shared by every unit.
  void CopySharedCompartments();
  // Copies of the base metabolites at unit·M, named base name + suffix,
  // concentrations scattered. Their compartments are those of the unit, or
  // the base ones when compartments are shared.
  void CopyMetabolites(int64_t unit, std::string_view suffix, bool sharedCompartments);
  // Copies of the base steps with indices moved to the unit's metabolites,
  // named base name + suffix, parameters scattered.
  void CopySteps(int64_t unit, std::string_view suffix);
  // A reversible mass-action step moving a metabolite between two units,
  // with k1 = k2 = rate. Transport steps are never scattered.
  void AddTransportStep(std::string_view name, int64_t fromMetabolite, int64_t toMetabolite, double rate);

  // Whether copying compartments, metabolites or steps draws from the random
  // source: only copies that draw nothing may be made out of order.
  bool ScattersVolumes() const;
  bool ScattersConcentrations() const;
  bool ScattersParameters() const;

  // Where the next compartment and the next step go.
  int32_t NextCompartment() const { return nextCompartment_; }
  int32_t NextStep() const { return nextStep_; }
  // A replicator of the same models going on at other positions, so that a
  // second thread can fill a range of its own.
  UnitReplicator At(int64_t compartmentPosition, int64_t stepPosition) const;
  // Goes on after a range that others filled.
  void MoveTo(int64_t compartmentPosition, int64_t stepPosition);

  // Base metabolites whose mobile flag is set, in base order.
  const std::vector<int32_t>& MobileMetabolites() const { return mobile_; }
  int32_t BaseMetaboliteCount() const;
  int32_t BaseCompartmentCount() const;
  int32_t BaseStepCount() const;
  std::string_view BaseMetaboliteName(int32_t j) const;
  double TransportRate(int32_t j) const;

 private:
  const Model& base_;
  Model& extended_;
  RandomVariates& random_;
  std::vector<int32_t> mobile_;
  // Every transport step before its name, metabolites and rates.
  Step transportStep_;
  // The base steps without name and equation: the extended model composes
  // its equations from the names, and a copied text would only be freed
  // again, once per copy.
  std::vector<Step> stepTemplates_;
  int32_t nextCompartment_ = 0;
  int32_t nextStep_ = 0;
};

}  // namespace plexa
