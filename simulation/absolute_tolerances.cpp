/*
 * Fills one tolerance per internal metabolite: a first pass over all metabolites finds the
 * fallback concentration, a second one scales atol by volume and concentration.
 */
#include "simulation/absolute_tolerances.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace plexa {
namespace {

// Far below any amount, and its reciprocal (the solver's error weight) still
// a finite double.
constexpr double kSmallestTolerance = 1e-290;

}  // namespace

std::vector<double> AbsoluteTolerances(const Model& model, double atol, bool scaledByModel) {
  std::vector<double> tolerances(model.internalCount, atol);
  if (!scaledByModel) return tolerances;
  double largest = 0;
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    largest = std::max(largest, std::fabs(model.metabolites[m].concentration));
  }
  // An infinite concentration makes largest infinite, and the fallback is then 1 as well.
  if (!(largest > 0) || !std::isfinite(largest)) largest = 1;
  for (int32_t p = 0; p < model.internalCount; ++p) {
    const Metabolite& metabolite = model.metabolites[model.rowOrder[p]];
    const double own = std::fabs(metabolite.concentration);
    const double concentration = own > 0 && std::isfinite(own) ? own : largest;
    const double volume = std::fabs(model.compartments[metabolite.compartment].volume);
    // With atol 1e-9, volume 1e-12 and concentration 1e-3 this gives 1e-24; a zero volume gives
    // the floor.
    tolerances[p] = std::max(atol * volume * concentration, kSmallestTolerance);
  }
  return tolerances;
}

}  // namespace plexa
