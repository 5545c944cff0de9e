#pragma once

#include <cstdint>
#include <vector>

#include "model/sparse_matrix.h"

namespace plexa {

// Entries of a matrix whose absolute value does not exceed this count as
// zero in the structural analysis.
inline constexpr double kZeroTolerance = 1e-10;


struct RowReductionResult {
  // Analysis position -> input row, and column position -> input column.
  std::vector<int32_t> rowOrder;
  std::vector<int32_t> columnOrder;
  // Number of pivots: the rank of the input rows.
  int32_t rank = 0;
  // The elimination factors packed by analysis position (row i holds
  // factorEntries[factorStart[i]] .. [factorStart[i+1]-1]): columns are the
  // pivots' positions, in increasing order, ending with the unit diagonal.
  std::vector<int64_t> factorStart;
  std::vector<SparseEntry> factorEntries;
};

// Gaussian elimination with row and column exchanges, taking as pivot the
// first nonzero entry found (not the largest):
//   - column search: the first row at position r or later with a nonzero
//     entry in column r becomes the pivot row;
//   - row search: otherwise the first later column with a nonzero entry in
//     row r is exchanged into place r;
//   - zero-row search: otherwise every row without a nonzero entry, taken in
//     position order, is exchanged with the first later row that has one;
//     when none moves, the reduction stops, else the row search is repeated.
// Each factor f = R[j][r] / R[r][r] and each update R[j][k] - f * R[r][k] is
// formed in double precision and rounded to float only when stored; updated
// entries whose absolute value is not above kZeroTolerance become exactly 0.
// rows: the rows of matrix to reduce, in their starting order; only columns
// below columnCount are read. The matrix itself is not changed.
//
// Rows never move: a row exchange swaps two position keys, each column keeps
// the list of rows that hold it, pivot rows are freed once used, and the
// zero-row search is resolved in closed form.
//
// A row with at least hubThreshold entries of one value turns those columns
// into a hub (see row_reduction.cpp); 0 turns hubs off. The results are the
// same either way.
inline constexpr int32_t kHubThreshold = 1024;
RowReductionResult ReduceRows(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount,
                              int32_t hubThreshold = kHubThreshold);

}  // namespace plexa
