/*
 * Sorts the analysis positions 0 to count-1 into blocks by their unit's key. The first pass
 * numbers the blocks and counts their members, a running sum turns the counts into start offsets,
 * and a second pass puts each position into its slot.
 */
#include "simulation/unit_blocks.h"

#include <algorithm>
#include <unordered_map>

#include "model/model.h"
#include "model/unit_names.h"

namespace plexa {

UnitBlocks GroupPositionsByUnit(const Model& model, int32_t count) {
  UnitBlocks blocks;
  const auto n = static_cast<std::size_t>(count);
  blocks.blockOf.resize(n);
  blocks.placeInBlock.resize(n);
  std::unordered_map<int64_t, int32_t> blockOfUnit;
  std::vector<int32_t> sizes;
  for (int32_t p = 0; p < count; ++p) {
    const int64_t key = UnitOfMetabolite(model, model.rowOrder[p]).Key();
    // The number offered is the count of blocks so far; try_emplace ignores it for a unit already
    // known.
    const auto [entry, added] = blockOfUnit.try_emplace(key, static_cast<int32_t>(sizes.size()));
    if (added) sizes.push_back(0);
    blocks.blockOf[p] = entry->second;
    blocks.placeInBlock[p] = sizes[entry->second]++;
  }
  blocks.blockStart.assign(sizes.size() + 1, 0);
  for (std::size_t b = 0; b < sizes.size(); ++b) {
    blocks.blockStart[b + 1] = blocks.blockStart[b] + sizes[b];
    blocks.largest = std::max(blocks.largest, sizes[b]);
  }
  blocks.members.resize(n);
  for (int32_t p = 0; p < count; ++p) {
    // Positions of units X, Y, X give blockStart 0, 2, 3 and members 0, 2, 1.
    blocks.members[blocks.blockStart[blocks.blockOf[p]] + blocks.placeInBlock[p]] = p;
  }
  return blocks;
}

}  // namespace plexa
