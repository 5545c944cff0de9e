/*
 * Coarsens a graph held as compressed neighbour lists by merging neighbouring nodes into numbered
 * aggregates, then builds the graph between those aggregates. That graph has the same form as the
 * input, so it can be aggregated again.
 */
#include "simulation/unit_aggregates.h"

#include <algorithm>

namespace plexa {

Aggregation AggregateNeighbours(const NodeGraph& graph) {
  const int32_t nodes = graph.NodeCount();
  Aggregation result;
  result.aggregateOf.assign(static_cast<std::size_t>(nodes), -1);
  auto& aggregateOf = result.aggregateOf;
  for (int32_t n = 0; n < nodes; ++n) {
    if (aggregateOf[n] >= 0) continue;
    const auto begin = graph.neighbours.begin() + graph.start[n];
    const auto end = graph.neighbours.begin() + graph.start[n + 1];
    // On the path 0-1-2, node 0 takes node 1 as aggregate 0, and node 2 is passed over because
    // node 1 is taken; the second phase puts it into aggregate 0. A node without neighbours passes
    // this test and becomes an aggregate alone.
    if (std::any_of(begin, end, [&](int32_t m) { return aggregateOf[m] >= 0; })) continue;
    aggregateOf[n] = result.count;
    for (auto m = begin; m != end; ++m) aggregateOf[*m] = result.count;
    ++result.count;
  }
  // The left-over nodes join a neighbour's aggregate of the first phase,
  // not one another's, so that no aggregate grows along a chain.
  std::vector<int32_t> joined(aggregateOf);
  for (int32_t n = 0; n < nodes; ++n) {
    if (aggregateOf[n] >= 0) continue;
    for (int64_t e = graph.start[n]; e < graph.start[n + 1]; ++e) {
      if (aggregateOf[graph.neighbours[e]] < 0) continue;
      joined[n] = aggregateOf[graph.neighbours[e]];
      break;
    }
    if (joined[n] < 0) joined[n] = result.count++;
  }
  result.aggregateOf = std::move(joined);
  return result;
}

NodeGraph GraphOfPairs(int32_t nodeCount, std::vector<std::pair<int32_t, int32_t>> pairs) {
  // Fixed before the loop, which appends to the vector it reads.
  const std::size_t given = pairs.size();
  pairs.reserve(2 * given);
  for (std::size_t p = 0; p < given; ++p) pairs.emplace_back(pairs[p].second, pairs[p].first);
  std::erase_if(pairs, [](const auto& pair) { return pair.first == pair.second; });
  // Sorting brings repeats together for unique, and also groups the pairs by source with ascending
  // targets, the order the neighbour lists need.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  NodeGraph graph;
  graph.start.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
  graph.neighbours.reserve(pairs.size());
  for (const auto& [from, to] : pairs) {
    ++graph.start[from + 1];
    graph.neighbours.push_back(to);
  }
  // Turns counts into offsets: three nodes with the single edge 0-1 have counts 0, 1, 1, 0, which
  // become 0, 1, 2, 2, leaving node 2 an empty range.
  for (int32_t n = 0; n < nodeCount; ++n) graph.start[n + 1] += graph.start[n];
  return graph;
}

NodeGraph AggregateGraph(const NodeGraph& graph, const Aggregation& aggregation) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  pairs.reserve(graph.neighbours.size() / 2);
  for (int32_t n = 0; n < graph.NodeCount(); ++n) {
    for (int64_t e = graph.start[n]; e < graph.start[n + 1]; ++e) {
      const int32_t m = graph.neighbours[e];
      // Each edge is stored in both directions, so m > n takes it once; GraphOfPairs adds the
      // reverse.
      if (m > n && aggregation.aggregateOf[m] != aggregation.aggregateOf[n]) {
        pairs.emplace_back(aggregation.aggregateOf[n], aggregation.aggregateOf[m]);
      }
    }
  }
  return GraphOfPairs(aggregation.count, std::move(pairs));
}

}  // namespace plexa
