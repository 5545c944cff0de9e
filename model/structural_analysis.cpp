#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "model/conservation_relations.h"
#include "model/model.h"
#include "model/row_reduction.h"

namespace plexa {
namespace {

bool TakesPartInAnalysis(MetaboliteType type) {
  return type == MetaboliteType::Fixed || type == MetaboliteType::Internal || type == MetaboliteType::Dependent;
}

bool HasNonzeroEntry(std::span<const SparseEntry> row) {
  return std::any_of(row.begin(), row.end(),
                     [](const SparseEntry& entry) { return std::fabs(entry.value) > kZeroTolerance; });
}

}  // namespace

// Metabolites of types 3 to 6 (and any other value than 0, 1 and 2) have no
// meaning here: they keep their type, count in no total and are placed after
// the Fixed metabolites, in index order.
void Model::AnalyseStructure() {
  if (stepCount <= 0) return;

  // Room for every metabolite in each list: only the pages written are
  // touched, and growing a list of millions would copy it into fresh
  // memory again and again.
  std::vector<int32_t> internalRows;
  std::vector<int32_t> fixedRows;
  std::vector<int32_t> apartRows;
  internalRows.reserve(metaboliteCount);
  fixedRows.reserve(metaboliteCount);
  apartRows.reserve(metaboliteCount);
  for (int32_t m = 0; m < metaboliteCount; ++m) {
    Metabolite& metabolite = metabolites[m];
    if (metabolite.type == MetaboliteType::Dependent) metabolite.type = MetaboliteType::Internal;
    if (TakesPartInAnalysis(metabolite.type) && !HasNonzeroEntry(stoichiometry.Row(m))) {
      metabolite.type = MetaboliteType::Fixed;
    }
    if (metabolite.type == MetaboliteType::Internal) {
      internalRows.push_back(m);
    } else if (metabolite.type == MetaboliteType::Fixed) {
      fixedRows.push_back(m);
    } else {
      apartRows.push_back(m);
    }
  }
  internalCount = static_cast<int32_t>(internalRows.size());
  fixedCount = static_cast<int32_t>(fixedRows.size());

  // The working matrix is released row by row during the elimination;
  // nothing outside the analysis reads it.
  reducedStoichiometry.Reset(reducedStoichiometry.Rows(), reducedStoichiometry.Columns());
  RowReductionResult reduction = ReduceRows(stoichiometry, internalRows, stepCount);
  independentCount = reduction.rank;

  for (int32_t i = 0; i < internalCount; ++i) rowOrder[i] = internalRows[reduction.rowOrder[i]];
  std::copy(fixedRows.begin(), fixedRows.end(), rowOrder.begin() + internalCount);
  std::copy(apartRows.begin(), apartRows.end(), rowOrder.begin() + internalCount + fixedCount);
  std::copy(reduction.columnOrder.begin(), reduction.columnOrder.end(), columnOrder.begin());
  for (int32_t i = 0; i < metaboliteCount; ++i) rowPosition[rowOrder[i]] = i;
  for (int32_t j = 0; j < stepCount; ++j) columnPosition[columnOrder[j]] = j;

  eliminationFactors.Reset(eliminationFactors.Rows(), eliminationFactors.Columns());
  eliminationFactors.AssignPacked(std::move(reduction.factorStart), std::move(reduction.factorEntries));
  conservationMatrix.Reset(conservationMatrix.Rows(), conservationMatrix.Columns());
  ConservationRelations(eliminationFactors, internalCount, independentCount, conservationMatrix);

  for (int32_t i = 0; i < internalCount; ++i) {
    metabolites[rowOrder[i]].type = i < independentCount ? MetaboliteType::Internal : MetaboliteType::Dependent;
  }
  dependentCount = internalCount - independentCount;
  BuildMoieties();
}

}  // namespace plexa
