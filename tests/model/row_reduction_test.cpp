#include "model/row_reduction.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench/replicated_model.h"
#include "model/model.h"

namespace plexa {
namespace {

// Hub columns change how rows are held, never a result: the reduction with
// hubs made from as few as two equal entries must match the one without.
void ExpectHubsChangeNothing(const SparseMatrix& matrix, int32_t columnCount) {
  std::vector<int32_t> rows(matrix.Rows());
  for (int32_t i = 0; i < matrix.Rows(); ++i) rows[i] = i;
  const RowReductionResult plain = ReduceRows(matrix, rows, columnCount, 0);
  for (const int32_t threshold : {2, 3, 5, kHubThreshold}) {
    SCOPED_TRACE("hub threshold " + std::to_string(threshold));
    const RowReductionResult hubs = ReduceRows(matrix, rows, columnCount, threshold);
    ASSERT_EQ(hubs.rank, plain.rank);
    ASSERT_EQ(hubs.rowOrder, plain.rowOrder);
    ASSERT_EQ(hubs.columnOrder, plain.columnOrder);
    ASSERT_EQ(hubs.factorStart, plain.factorStart);
    for (std::size_t k = 0; k < plain.factorEntries.size(); ++k) {
      ASSERT_EQ(hubs.factorEntries[k].column, plain.factorEntries[k].column) << "entry " << k;
      ASSERT_EQ(hubs.factorEntries[k].value, plain.factorEntries[k].value) << "entry " << k;
    }
  }
}

TEST(RowReduction, HubsGiveTheSameResultsOnRandomMatrices) {
  std::mt19937 random(4242);
  std::uniform_int_distribution<int32_t> size(1, 12);
  // Few distinct values, so that rows with many equal entries are common.
  const float values[] = {1, -1, 2, -2, 3, 0.5f};
  for (int trial = 0; trial < 3000; ++trial) {
    const int32_t rowCount = size(random);
    const int32_t columnCount = size(random);
    const double density = std::uniform_real_distribution<double>(0.1, 0.9)(random);
    std::vector<SparseRow> rows(rowCount);
    for (auto& row : rows) {
      for (int32_t column = 0; column < columnCount; ++column) {
        if (!std::bernoulli_distribution(density)(random)) continue;
        const float value = values[std::uniform_int_distribution<int>(0, trial % 3 == 0 ? 1 : 5)(random)];
        row.push_back(SparseEntry{column, value});
      }
    }
    SparseMatrix matrix;
    matrix.Reset(rowCount, columnCount);
    matrix.AssignRows(std::move(rows));
    SCOPED_TRACE("trial " + std::to_string(trial));
    ExpectHubsChangeNothing(matrix, columnCount);
    if (HasFatalFailure()) return;
  }
}

TEST(RowReduction, HubsGiveTheSameResultsOnSoups) {
  const bench::BaseNetwork pair{{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {true, true}, {{{0}, {1}}}};
  const bench::BaseNetwork chain{{"S", "X", "P"}, {MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal}, {true, false, true},
                                 {{{0}, {1}}, {{1}, {2}}, {{2}, {0}}}};
  const std::vector<bench::Replication> layouts = {
      {bench::Layout::Soup, 9, 1, 1, false},
      {bench::Layout::Soup, 7, 1, 1, true},
      {bench::Layout::GridInSoup, 1, 3, 4, false},
      {bench::Layout::GridInSoup, 1, 3, 3, true},
      // The row carrying the hub along the grid's elimination front is
      // updated in place by the short rows of the units.
      {bench::Layout::GridInSoup, 1, 9, 7, false},
  };
  for (const auto& base : {pair, chain}) {
    for (const auto& layout : layouts) {
      Model model;
      bench::BuildReplicatedModel(base, layout, model);
      ExpectHubsChangeNothing(model.stoichiometry, model.stepCount);
      if (HasFatalFailure()) return;
    }
  }
  // Large enough for hubs at the threshold the analysis uses.
  Model model;
  bench::BuildReplicatedModel(chain, {bench::Layout::Soup, kHubThreshold + 10, 1, 1, true}, model);
  ExpectHubsChangeNothing(model.stoichiometry, model.stepCount);
}

}  // namespace
}  // namespace plexa
