/*
 * Derives the coarse system's structure once from the matrix pattern and refills it for each new
 * set of values. The constructor merges units into aggregates, numbers the coarse unknowns and
 * records which coarse entry each fine entry adds to. Setup must succeed before Correct, which
 * solves with the factors it leaves, and must run again when the values change. Correct works in
 * member vectors, so one object cannot serve two threads at once.
 */
#include "simulation/coarse_correction.h"

#include <algorithm>

#include "simulation/sparse_steady_analysis.h"
#include "simulation/unit_aggregates.h"
#include "simulation/unit_blocks.h"

namespace plexa {
namespace {

// A row of M with more entries than this couples its unit with too many
// others to make them neighbours.
constexpr int64_t kNeighbourRowLimit = 256;
// An aggregation pass that shrinks the graph by less than this factor is
// the last: the graph is no longer one of neighbours.
constexpr double kLeastShrinking = 1.5;

NodeGraph UnitGraph(const UnitBlocks& blocks, const SparseLinearisation& m) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < m.independent; ++i) {
    if (m.rowStart[i + 1] - m.rowStart[i] > kNeighbourRowLimit) continue;
    for (int64_t e = m.rowStart[i]; e < m.rowStart[i + 1]; ++e) {
      const int32_t a = blocks.blockOf[i];
      const int32_t b = blocks.blockOf[m.columns[e]];
      // The same two units can be paired many times and in both orders, once for each matrix entry
      // that couples them.
      if (a != b) pairs.emplace_back(a, b);
    }
  }
  return GraphOfPairs(static_cast<int32_t>(blocks.blockStart.size()) - 1, std::move(pairs));
}

// Each unit's aggregate after as many passes as the size limit asks for.
Aggregation AggregateUnits(const UnitBlocks& blocks, const SparseLinearisation& m, int64_t sizeLimit) {
  NodeGraph graph = UnitGraph(blocks, m);
  Aggregation units;
  units.count = graph.NodeCount();
  units.aggregateOf.resize(static_cast<std::size_t>(units.count));
  for (int32_t u = 0; u < units.count; ++u) units.aggregateOf[u] = u;
  // Units times the largest unit bounds the coarse size from above: with units of at most 4 places
  // and a limit of 131,072, passes go on until 32,768 or fewer remain.
  while (int64_t{units.count} * blocks.largest > sizeLimit) {
    const Aggregation pass = AggregateNeighbours(graph);
    // From 900 units, a pass to 700 is discarded because 700 * 1.5 = 1050, while one to 600 is
    // kept. This also ends the loop, so the size may stay above the limit.
    if (pass.count * kLeastShrinking > units.count) break;
    // Chains the mappings: each unit holds its node in the current graph, which the pass sends on
    // to a new aggregate. The graph must then be rebuilt so that its nodes match these numbers.
    for (int32_t& aggregate : units.aggregateOf) aggregate = pass.aggregateOf[aggregate];
    units.count = pass.count;
    graph = AggregateGraph(graph, pass);
  }
  return units;
}

}  // namespace

CoarseCorrection::CoarseCorrection(const UnitBlocks& blocks, const SparseLinearisation& m, int64_t sizeLimit) {
  const Aggregation units = AggregateUnits(blocks, m, sizeLimit);
  // An aggregate has as many places as its largest unit.
  std::vector<int64_t> placesOf(static_cast<std::size_t>(units.count), 0);
  const int32_t unitCount = static_cast<int32_t>(blocks.blockStart.size()) - 1;
  for (int32_t u = 0; u < unitCount; ++u) {
    int64_t& places = placesOf[units.aggregateOf[u]];
    places = std::max(places, blocks.blockStart[u + 1] - blocks.blockStart[u]);
  }
  std::vector<int64_t> firstPlace(static_cast<std::size_t>(units.count) + 1, 0);
  // Aggregates with 3 and 2 places start at 0 and 3, and the coarse size is 5; place 1 of each
  // unit in the second one maps to unknown 4.
  for (int32_t a = 0; a < units.count; ++a) firstPlace[a + 1] = firstPlace[a] + placesOf[a];
  size_ = static_cast<int32_t>(firstPlace.back());
  coarseOf_.resize(static_cast<std::size_t>(m.independent));
  for (int32_t i = 0; i < m.independent; ++i) {
    coarseOf_[i] = static_cast<int32_t>(firstPlace[units.aggregateOf[blocks.blockOf[i]]] + blocks.placeInBlock[i]);
  }
  BuildPattern(m);
  coarseResidual_.resize(static_cast<std::size_t>(size_));
  coarseSolution_.resize(static_cast<std::size_t>(size_));
}

CoarseCorrection::~CoarseCorrection() = default;

void CoarseCorrection::BuildPattern(const SparseLinearisation& m) {
  // The fine rows of each coarse row, so that Mc is formed row by row with
  // a marker per coarse column instead of sorting every entry of M.
  std::vector<int64_t> rowsStart(static_cast<std::size_t>(size_) + 1, 0);
  // Counts go one slot late, so that the running sums turn them into the start of each coarse
  // row's list.
  for (const int32_t c : coarseOf_) ++rowsStart[c + 1];
  for (int32_t c = 0; c < size_; ++c) rowsStart[c + 1] += rowsStart[c];
  std::vector<int32_t> rows(coarseOf_.size());
  std::vector<int64_t> next(rowsStart.begin(), rowsStart.end() - 1);
  for (int32_t i = 0; i < m.independent; ++i) rows[next[coarseOf_[i]]++] = i;

  std::vector<int64_t> entryOfColumn(static_cast<std::size_t>(size_), -1);
  coarseEntryOf_.resize(m.columns.size());
  coarse_.independent = size_;
  coarse_.rowStart.assign(static_cast<std::size_t>(size_) + 1, 0);
  for (int32_t c = 0; c < size_; ++c) {
    const std::size_t rowBegin = coarse_.columns.size();
    for (int64_t k = rowsStart[c]; k < rowsStart[c + 1]; ++k) {
      for (int64_t e = m.rowStart[rows[k]]; e < m.rowStart[rows[k] + 1]; ++e) {
        const int32_t column = coarseOf_[m.columns[e]];
        // Anything but -1 marks a column already listed for this row. The 0 is only a marker,
        // since the entry's real index is known after the sort.
        if (entryOfColumn[column] >= 0) continue;
        entryOfColumn[column] = 0;
        coarse_.columns.push_back(column);
      }
    }
    std::sort(coarse_.columns.begin() + static_cast<std::ptrdiff_t>(rowBegin), coarse_.columns.end());
    for (std::size_t k = rowBegin; k < coarse_.columns.size(); ++k) {
      entryOfColumn[coarse_.columns[k]] = static_cast<int64_t>(k);
    }
    for (int64_t k = rowsStart[c]; k < rowsStart[c + 1]; ++k) {
      for (int64_t e = m.rowStart[rows[k]]; e < m.rowStart[rows[k] + 1]; ++e) {
        coarseEntryOf_[e] = static_cast<int32_t>(entryOfColumn[coarseOf_[m.columns[e]]]);
      }
    }
    // Resetting just the columns this row touched keeps the cost in proportion to its entries, not
    // to the coarse width.
    for (std::size_t k = rowBegin; k < coarse_.columns.size(); ++k) entryOfColumn[coarse_.columns[k]] = -1;
    coarse_.rowStart[c + 1] = static_cast<int64_t>(coarse_.columns.size());
  }
  coarse_.values.assign(coarse_.columns.size(), 0.0);
}

bool CoarseCorrection::Setup(const SparseLinearisation& m, std::string& error) {
  std::fill(coarse_.values.begin(), coarse_.values.end(), 0.0);
  // Several fine entries can share a coarse one, so values are summed onto zeros. They must come
  // in the entry order of the pattern given to the constructor.
  for (std::size_t e = 0; e < m.values.size(); ++e) coarse_.values[coarseEntryOf_[e]] += m.values[e];
  // Drops the old factors before new ones are made, so two sets are not held at once; after a
  // failure none are left to solve with.
  factors_.reset();
  factors_ = JacobianFactors::Factor(coarse_, error);
  return factors_ != nullptr;
}

bool CoarseCorrection::Correct(const double* r, double* z) {
  std::fill(coarseResidual_.begin(), coarseResidual_.end(), 0.0);
  for (std::size_t i = 0; i < coarseOf_.size(); ++i) coarseResidual_[coarseOf_[i]] += r[i];
  // A failed solve returns before z is changed.
  if (!factors_->Solve(coarseResidual_.data(), coarseSolution_.data())) return false;
  // Fine positions that share a coarse unknown had their residuals added together above, and here
  // each receives the same correction.
  for (std::size_t i = 0; i < coarseOf_.size(); ++i) z[i] += coarseSolution_[coarseOf_[i]];
  return true;
}

}  // namespace plexa
