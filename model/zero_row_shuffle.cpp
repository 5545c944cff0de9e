#include "model/zero_row_shuffle.h"

#include <algorithm>

#include "model/fenwick_tree.h"

namespace plexa {
namespace {

// The search visits positions 0 .. p-1 (p nonzero rows). From the first zero
// on, the row it finds at each visited position is a zero row, which it
// sends to the place of the next nonzero row; that row's place is visited
// again later. The zero rows handled thus form a queue: at a position that
// held a nonzero row, the front zero moves to the back (the zero sent there
// earlier comes round again); at an original zero position, a new zero joins
// at the back. The queue after position p-1 fills, front first, the places
// of the nonzero rows that stood at positions p and beyond.
//
// The queue lives in a circular array with a head index, so joining is an
// insertion at the head's index; the insertions are resolved offline, from
// the last to the first, with a Fenwick tree of free slots.
std::vector<int32_t> CarriedQueue(const std::vector<int64_t>& zeroPositions, int32_t carried, int64_t nonzeroCount) {
  std::vector<int64_t> insertAt(carried);
  int64_t head = 0;
  for (int32_t d = 0; d < carried; ++d) {
    insertAt[d] = head;
    const int64_t size = d + 1;
    head = (head + 1) % size;
    const int64_t next = d + 1 < carried ? zeroPositions[d + 1] : nonzeroCount;
    const int64_t rotation = next - zeroPositions[d] - 1;
    head = (head + rotation % size) % size;
  }
  std::vector<int32_t> linear(carried);
  FenwickTree free(carried, 1);
  for (int32_t d = carried - 1; d >= 0; --d) {
    const int64_t slot = free.Select(insertAt[d]);
    linear[slot] = d;
    free.Add(slot, -1);
  }
  std::rotate(linear.begin(), linear.begin() + head, linear.end());
  return linear;
}

}  // namespace

std::vector<int32_t> ZeroRowsAfterSearch(const std::vector<int64_t>& zeroPositions, int64_t rowCount) {
  const auto zeroCount = static_cast<int64_t>(zeroPositions.size());
  const int64_t nonzeroCount = rowCount - zeroCount;
  const auto carried = static_cast<int32_t>(
      std::lower_bound(zeroPositions.begin(), zeroPositions.end(), nonzeroCount) - zeroPositions.begin());
  const std::vector<int32_t> queue = CarriedQueue(zeroPositions, carried, nonzeroCount);

  // Zero rows at positions p and beyond never move; the queue takes the
  // places of the nonzero rows among them.
  std::vector<int32_t> arrangement;
  arrangement.reserve(zeroPositions.size());
  int32_t stationary = carried;
  std::size_t fromQueue = 0;
  for (int64_t position = nonzeroCount; position < rowCount; ++position) {
    if (stationary < zeroCount && zeroPositions[stationary] == position) {
      arrangement.push_back(stationary++);
    } else {
      arrangement.push_back(queue[fromQueue++]);
    }
  }
  return arrangement;
}

}  // namespace plexa
