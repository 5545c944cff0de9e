#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace plexa::testing {

// The results of the structural analysis as computed by a plain dense
// implementation that performs every exchange one by one. Tests compare the
// model's sparse analysis against it.
struct DenseAnalysis {
  std::vector<MetaboliteType> types;
  std::vector<int32_t> rowOrder;
  std::vector<int32_t> columnOrder;
  std::vector<int32_t> rowPosition;
  std::vector<int32_t> columnPosition;
  int32_t internalCount = 0;
  int32_t independentCount = 0;
  int32_t dependentCount = 0;
  int32_t fixedCount = 0;
  // [position][position], internalCount square.
  std::vector<std::vector<float>> eliminationFactors;
  // Relation rows independentCount .. internalCount-1, internalCount columns.
  std::vector<std::vector<float>> relations;
  std::vector<std::string> moietyNames;
  std::vector<double> moietyTotals;
};

// Analyses the model's current stoichiometry (the model is not changed).
DenseAnalysis AnalyseDensely(const Model& model);

// The dense stoichiometry of the model's steps.
std::vector<std::vector<float>> DenseStoichiometry(const Model& model);

}  // namespace plexa::testing
