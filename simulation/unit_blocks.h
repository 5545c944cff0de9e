#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class Model;

// The analysis positions 0 .. count-1 of a model in blocks of one unit each
// (units as ParseUnitName finds them in the metabolites' names; the
// metabolites of no unit form one block together), in the order in which
// their first member appears. The block preconditioners of the time course
// and of the steady state are made of these.
struct UnitBlocks {
  // Block b's members: members[blockStart[b] .. blockStart[b+1]-1].
  std::vector<int64_t> blockStart;
  std::vector<int32_t> members;
  // Each position's block and its place inside it.
  std::vector<int32_t> blockOf;
  std::vector<int32_t> placeInBlock;
  // The number of members of the largest block.
  int32_t largest = 0;
};

UnitBlocks GroupPositionsByUnit(const Model& model, int32_t count);

}  // namespace plexa
