#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"

namespace plexa::bench {

// A base model reduced to what the structural analysis reads: metabolite
// names and types, and the substrates and products of each step.
struct BaseNetwork {
  struct Reaction {
    std::vector<int32_t> substrates;
    std::vector<int32_t> products;
  };
  std::vector<std::string> names;
  std::vector<MetaboliteType> types;
  std::vector<bool> mobile;
  std::vector<Reaction> reactions;
};

enum class Layout { Soup, Grid, GridInSoup };

struct Replication {
  Layout layout = Layout::Grid;
  int32_t soupUnits = 1;
  int32_t rows = 1;
  int32_t columns = 1;
  bool reactionsInExternal = false;
};

// Builds the stoichiometry of the replicated model directly, in the order in
// which the extension lays it out: metabolites unit by unit, the copies of
// the steps unit by unit (an external unit without reactions gets none),
// then the transport steps of the topology. The model's step records are
// left out (the analysis reads only the stoichiometry and the step count),
// so that the largest models fit in memory.
inline void BuildReplicatedModel(const BaseNetwork& base, const Replication& replication, Model& model) {
  const auto baseCount = static_cast<int32_t>(base.names.size());
  const bool hasExternal = replication.layout != Layout::Grid;
  const int32_t cells = replication.layout == Layout::Soup ? replication.soupUnits : replication.rows * replication.columns;
  const int32_t units = cells + (hasExternal ? 1 : 0);
  std::vector<std::pair<int32_t, int32_t>> links;  // (from unit, to unit)
  const int32_t first = hasExternal ? 1 : 0;
  if (replication.layout == Layout::Soup) {
    for (int32_t u = 1; u <= cells; ++u) links.emplace_back(u, 0);
  } else {
    if (replication.layout == Layout::GridInSoup) {
      for (int32_t u = 1; u <= cells; ++u) links.emplace_back(0, u);
    }
    for (int32_t r = 0; r < replication.rows; ++r) {
      for (int32_t c = 0; c < replication.columns; ++c) {
        const int32_t u = first + r * replication.columns + c;
        if (r + 1 < replication.rows) links.emplace_back(u, u + replication.columns);
        if (c + 1 < replication.columns) links.emplace_back(u, u + 1);
      }
    }
  }
  int32_t mobileCount = 0;
  for (const bool flag : base.mobile) mobileCount += flag ? 1 : 0;
  const int32_t reactingUnits = hasExternal && !replication.reactionsInExternal ? cells : units;
  const auto baseSteps = static_cast<int32_t>(base.reactions.size());
  const int32_t stepTotal = reactingUnits * baseSteps + static_cast<int32_t>(links.size()) * mobileCount;

  model.Reset(0, units * baseCount, 0, 0, 1, "replicated");
  model.stepCount = stepTotal;
  const int32_t rowSlots = std::max(units * baseCount, 1);
  const int32_t columnSlots = std::max(stepTotal, 1);
  model.stoichiometry.Reset(rowSlots, columnSlots);
  model.reducedStoichiometry.Reset(rowSlots, columnSlots);
  model.columnOrder.assign(columnSlots, 0);
  model.columnPosition.assign(columnSlots, 0);

  for (int32_t u = 0; u < units; ++u) {
    const bool external = hasExternal && u == 0;
    std::string suffix;
    if (external) {
      suffix = "_ext";
    } else if (replication.layout == Layout::Soup) {
      suffix = "_" + std::to_string(u);
    } else {
      const int32_t cell = u - first;
      suffix = "_" + std::to_string(cell / replication.columns + 1) + "," + std::to_string(cell % replication.columns + 1);
    }
    for (int32_t j = 0; j < baseCount; ++j) {
      Metabolite& metabolite = model.metabolites[u * baseCount + j];
      metabolite.name = base.names[j] + suffix;
      metabolite.type = base.types[j];
      metabolite.concentration = 1.0 + j;
    }
  }
  // Two passes over the entries in step order: count them per row, then
  // place them, which leaves every row sorted by step.
  const int32_t baseFirstUnit = hasExternal && !replication.reactionsInExternal ? 1 : 0;
  auto forEachEntry = [&](auto&& emit) {
    int32_t step = 0;
    for (int32_t u = baseFirstUnit; u < units; ++u) {
      for (const auto& reaction : base.reactions) {
        for (const int32_t s : reaction.substrates) emit(u * baseCount + s, step, -1.0f);
        for (const int32_t p : reaction.products) emit(u * baseCount + p, step, 1.0f);
        ++step;
      }
    }
    for (const auto& [from, to] : links) {
      for (int32_t j = 0; j < baseCount; ++j) {
        if (!base.mobile[j]) continue;
        emit(from * baseCount + j, step, -1.0f);
        emit(to * baseCount + j, step, 1.0f);
        ++step;
      }
    }
  };
  std::vector<int64_t> start(static_cast<std::size_t>(rowSlots) + 1, 0);
  forEachEntry([&](int32_t row, int32_t, float) { ++start[row + 1]; });
  for (int32_t i = 0; i < rowSlots; ++i) start[i + 1] += start[i];
  std::vector<SparseEntry> entries(static_cast<std::size_t>(start[rowSlots]));
  std::vector<int64_t> next(start.begin(), start.end() - 1);
  forEachEntry([&](int32_t row, int32_t column, float value) {
    const int64_t at = next[row];
    // A metabolite on both sides of one base step sums within the row.
    if (at > start[row] && entries[at - 1].column == column) {
      entries[at - 1].value += value;
      return;
    }
    entries[next[row]++] = SparseEntry{column, value};
  });
  int64_t kept = 0;
  for (int32_t i = 0; i < rowSlots; ++i) {
    const int64_t begin = start[i];
    start[i] = kept;
    for (int64_t k = begin; k < next[i]; ++k) {
      if (entries[k].value != 0.0f) entries[kept++] = entries[k];
    }
  }
  start[rowSlots] = kept;
  entries.resize(static_cast<std::size_t>(kept));
  model.stoichiometry.AssignPacked(std::move(start), std::move(entries));
}

}  // namespace plexa::bench
