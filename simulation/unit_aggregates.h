#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// Neighbouring nodes of a graph merged into aggregates: the greedy first
// phase of aggregation-based multigrid. A node none of whose neighbours is
// taken starts an aggregate with all its free neighbours (on a grid, a cell
// and the four around it); a node left over joins the aggregate of a
// neighbour, or forms one of its own when it has none.
struct NodeGraph {
  // Node n's neighbours: neighbours[start[n] .. start[n+1]-1], ascending,
  // without n itself.
  std::vector<int64_t> start;
  std::vector<int32_t> neighbours;

  int32_t NodeCount() const { return static_cast<int32_t>(start.size()) - 1; }
};

struct Aggregation {
  std::vector<int32_t> aggregateOf;
  int32_t count = 0;
};

Aggregation AggregateNeighbours(const NodeGraph& graph);

// The graph whose nodes are the aggregates, two adjacent where any of their
// members are.
NodeGraph AggregateGraph(const NodeGraph& graph, const Aggregation& aggregation);

// The graph of node pairs (from, to), each pair in both directions, self
// pairs and repeats dropped.
NodeGraph GraphOfPairs(int32_t nodeCount, std::vector<std::pair<int32_t, int32_t>> pairs);

}  // namespace plexa
