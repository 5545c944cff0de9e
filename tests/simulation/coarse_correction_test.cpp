#include "simulation/coarse_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simulation/unit_aggregates.h"
#include "simulation/unit_blocks.h"

namespace plexa {
namespace {

// The four-neighbour graph of a rows x columns grid.
NodeGraph GridGraph(int32_t rows, int32_t columns) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      if (c + 1 < columns) pairs.emplace_back(r * columns + c, r * columns + c + 1);
      if (r + 1 < rows) pairs.emplace_back(r * columns + c, (r + 1) * columns + c);
    }
  }
  return GraphOfPairs(rows * columns, std::move(pairs));
}

// True when the nodes of the aggregate are connected through one another.
bool Connected(const NodeGraph& graph, const std::vector<int32_t>& aggregateOf, int32_t aggregate) {
  std::set<int32_t> members, reached;
  for (int32_t n = 0; n < graph.NodeCount(); ++n) {
    if (aggregateOf[n] == aggregate) members.insert(n);
  }
  std::vector<int32_t> open = {*members.begin()};
  reached.insert(open.back());
  while (!open.empty()) {
    const int32_t n = open.back();
    open.pop_back();
    for (int64_t e = graph.start[n]; e < graph.start[n + 1]; ++e) {
      const int32_t m = graph.neighbours[e];
      if (members.count(m) && reached.insert(m).second) open.push_back(m);
    }
  }
  return reached == members;
}

TEST(UnitAggregatesTest, NeighboursFormConnectedAggregatesOfAFewNodes) {
  const NodeGraph grid = GridGraph(6, 7);
  const Aggregation aggregation = AggregateNeighbours(grid);
  ASSERT_EQ(aggregation.aggregateOf.size(), 42u);
  std::map<int32_t, int> sizes;
  for (const int32_t a : aggregation.aggregateOf) {
    ASSERT_GE(a, 0);
    ASSERT_LT(a, aggregation.count);
    ++sizes[a];
  }
  EXPECT_EQ(static_cast<int32_t>(sizes.size()), aggregation.count);
  for (const auto& [aggregate, size] : sizes) {
    EXPECT_LE(size, 9) << aggregate;
    EXPECT_TRUE(Connected(grid, aggregation.aggregateOf, aggregate)) << aggregate;
  }
  EXPECT_LE(aggregation.count, 42 / 3);

  const NodeGraph coarse = AggregateGraph(grid, aggregation);
  EXPECT_EQ(coarse.NodeCount(), aggregation.count);
  for (int32_t a = 0; a < coarse.NodeCount(); ++a) EXPECT_GT(coarse.start[a + 1], coarse.start[a]) << a;
}

// M of a chain of units with two metabolites each: exchange inside a unit,
// transport of the first between neighbours, and one row that reads every
// position, as a relation across the whole chain makes.
struct Chain {
  UnitBlocks blocks;
  SparseLinearisation m;
};

Chain MakeChain(int32_t units) {
  Chain chain;
  const int32_t size = 2 * units;
  chain.blocks.largest = 2;
  for (int32_t u = 0; u <= units; ++u) chain.blocks.blockStart.push_back(2 * u);
  for (int32_t i = 0; i < size; ++i) {
    chain.blocks.members.push_back(i);
    chain.blocks.blockOf.push_back(i / 2);
    chain.blocks.placeInBlock.push_back(i % 2);
  }
  chain.m.independent = size;
  chain.m.rowStart.push_back(0);
  for (int32_t i = 0; i < size; ++i) {
    std::map<int32_t, double> row;
    const int32_t unit = i / 2;
    if (i == size - 1) {
      for (int32_t j = 0; j < size; ++j) row[j] = -0.1;
    }
    row[i] += i % 2 == 0 ? -1.5 : -0.5 - 0.01 * unit;
    row[i ^ 1] += i % 2 == 0 ? 0.5 : 1.0;
    if (i % 2 == 0) {
      for (const int32_t neighbour : {unit - 1, unit + 1}) {
        if (neighbour < 0 || neighbour >= units) continue;
        row[i] -= 0.7;
        row[2 * neighbour] += 0.7;
      }
    }
    for (const auto& [column, value] : row) {
      chain.m.columns.push_back(column);
      chain.m.values.push_back(value);
    }
    chain.m.rowStart.push_back(static_cast<int64_t>(chain.m.columns.size()));
  }
  return chain;
}

TEST(CoarseCorrectionTest, LeavesNoResidualOnTheAggregates) {
  const Chain chain = MakeChain(300);
  CoarseCorrection coarse(chain.blocks, chain.m, 150);
  ASSERT_LE(coarse.Size(), 150);
  // The row across the chain does not make every unit a neighbour: the
  // aggregates stay pieces of the chain, each met once along it.
  ASSERT_GT(coarse.Size(), 6);
  std::set<int32_t> passed;
  for (int32_t i = 2; i < chain.m.independent; i += 2) {
    const int32_t previous = coarse.CoarseOf()[i - 2], current = coarse.CoarseOf()[i];
    if (current == previous) continue;
    passed.insert(previous);
    EXPECT_FALSE(passed.count(current)) << "unit " << i / 2;
  }
  std::string error;
  ASSERT_TRUE(coarse.Setup(chain.m, error)) << error;

  std::vector<double> r(static_cast<std::size_t>(chain.m.independent)), z(r.size(), 0.0);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::sin(0.3 * static_cast<double>(i)) + 0.2;
  ASSERT_TRUE(coarse.Correct(r.data(), z.data()));
  // Galerkin: P^T (M z - r) = 0, the residual summed over each coarse
  // position's members vanishes.
  std::vector<double> restricted(static_cast<std::size_t>(coarse.Size()), 0.0);
  for (int32_t i = 0; i < chain.m.independent; ++i) {
    double product = 0;
    for (int64_t e = chain.m.rowStart[i]; e < chain.m.rowStart[i + 1]; ++e) {
      product += chain.m.values[e] * z[chain.m.columns[e]];
    }
    restricted[coarse.CoarseOf()[i]] += product - r[i];
  }
  for (const double value : restricted) EXPECT_NEAR(value, 0.0, 1e-12);
}

}  // namespace
}  // namespace plexa
