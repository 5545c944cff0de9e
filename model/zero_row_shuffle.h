#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

// The arrangement that the zero-row search of the reduction produces. The
// search visits the positions in order and exchanges every row without a
// nonzero entry with the first later row that has one. Its effect has a
// closed form: the nonzero rows close up in their order, and every zero row
// ends behind them. This computes where the zero rows end in O(m log m) for
// m zero rows, where performing the exchanges one by one can cost a number
// of exchanges in the order of the row count for each zero row.
//
// zeroPositions: the positions of the zero rows among `rowCount` rows, in
// increasing order. Returns the zero rows (as indices into zeroPositions) in
// the order in which they occupy the last zeroPositions.size() positions
// after the search.
std::vector<int32_t> ZeroRowsAfterSearch(const std::vector<int64_t>& zeroPositions, int64_t rowCount);

}  // namespace plexa
