#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/unit_statistics.h"

namespace plexa {

class Model;
class ThreadPool;

// One quantity's statistics over the units at one state: a base
// metabolite's concentrations ("concentration") or, where the units differ
// in volume, its amounts ("amount"), or a base step's rates ("rate",
// quantity "J(NAME)").
struct UnitQuantityStatistics {
  std::string quantity;
  const char* of = "";
  UnitSummary summary;
};

// The statistics over the units of each state it is handed: every base
// metabolite, then the base steps added, in memory of one value per unit.
class UnitStateStatistics {
 public:
  UnitStateStatistics(const Model& model, UnitGroups groups);

  // Adds the rate of the base step name over the units; false when no step
  // of the units has that name.
  bool AddFlux(const std::string& name);
  // The group of a base metabolite, -1 for none.
  int64_t GroupNamed(const std::string& name) const;
  const UnitGroups& Groups() const { return groups_; }

  // Fills Records() from amounts (as a run hands them over), one group per
  // chunk of the pool, so that the result does not depend on the threads.
  void Summarise(const double* amounts, ThreadPool& pool);
  // Per group, its concentration then (volumes differing) its amount
  // record; then the fluxes.
  const std::vector<UnitQuantityStatistics>& Records() const { return records_; }
  const UnitSummary& ConcentrationsOf(int64_t group) const;
  // The concentrations of one group's units at amounts, in unit order.
  std::vector<double> Concentrations(int64_t group, const double* amounts) const;

 private:
  const Model& model_;
  UnitGroups groups_;
  std::vector<std::vector<int32_t>> fluxSteps_;
  std::vector<UnitQuantityStatistics> records_;
};

}  // namespace plexa
