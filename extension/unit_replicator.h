#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plexa {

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
  UnitReplicator(const Model& base, Model& extended, RandomVariates& random);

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
  void AddTransportStep(std::string name, int64_t fromMetabolite, int64_t toMetabolite, double rate);

  // Base metabolites whose mobile flag is set, in base order.
  const std::vector<int32_t>& MobileMetabolites() const { return mobile_; }
  int32_t BaseMetaboliteCount() const;
  const std::string& BaseMetaboliteName(int32_t j) const;
  double TransportRate(int32_t j) const;

 private:
  const Model& base_;
  Model& extended_;
  RandomVariates& random_;
  std::vector<int32_t> mobile_;
  int32_t nextCompartment_ = 0;
  int32_t nextStep_ = 0;
};

}  // namespace plexa
