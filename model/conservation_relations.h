#pragma once

#include <cstdint>
#include <vector>

#include "model/row_reduction.h"

namespace plexa {

// The conservation relations of a reduction with n rows and rank q. With E
// the elimination factors (unit diagonal) and T the inverse of its leading
// q x q block, relation row i (q <= i < n) holds
//   C[i][j] = -sum over m < q of E[i][m] * T[m][j]   for j < q,
//   C[i][i] = 1, and 0 elsewhere,
// where T is computed column by column by forward substitution with its sums
// in long double and rounded to float per entry, and each C[i][j] is
// accumulated in float, rounded after every term m (the term's product is
// exact in double).
//
// T is dense even when the relations have a handful of terms, so it is never
// formed whole. A relation whose factors are all integers is solved from the
// right, c L = -e (L the leading block, e the relation's factors), visiting
// only the entries that carry a nonzero value: while every value stays an
// integer below 2^24 in magnitude, no rounding occurs in either form and
// both give the same floats. Any other relation takes the formula itself,
// with the rows of T it needs formed sparsely and kept for the next one.
//
// factors: E by position, n rows at least (the unit diagonal may be stored).
// relations: receives the relation rows q .. n-1, packed, every other row
// empty.
void ConservationRelations(const SparseMatrix& factors, int32_t rowCount, int32_t rank, SparseMatrix& relations);

}  // namespace plexa
