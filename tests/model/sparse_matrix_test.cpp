/*
 * Checks that a sparse matrix reads the same however its rows were filled: packed in one go,
 * assigned as a list of rows, or edited entry by entry. Dense reads every cell through Get, so
 * absent entries show up as zeros.
 */
#include "model/sparse_matrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace plexa {
namespace {

std::vector<float> Dense(const SparseMatrix& matrix) {
  std::vector<float> values;
  for (int32_t i = 0; i < matrix.Rows(); ++i) {
    for (int32_t j = 0; j < matrix.Columns(); ++j) values.push_back(matrix.Get(i, j));
  }
  return values;
}

// Packed rows and rows changed entry by entry afterwards read alike.
TEST(SparseMatrix, PackedRowsTakeLaterEdits) {
  SparseMatrix matrix;
  matrix.Reset(4, 3);
  // Rows 1 and 2 packed, rows 0 and 3 outside the packed range.
  matrix.AssignPacked({0, 2, 3}, {{0, 1.0f}, {2, -2.0f}, {1, 3.0f}}, 1);
  // Starts 0, 2, 3 give row 1 the first two entries and row 2 the third.
  EXPECT_EQ(Dense(matrix), (std::vector<float>{0, 0, 0, 1, 0, -2, 0, 3, 0, 0, 0, 0}));
  matrix.Add(1, 1, 0.5f);
  // Setting an entry to zero removes it, which leaves row 2 empty.
  matrix.Set(2, 1, 0.0f);
  matrix.Add(3, 0, 4.0f);
  EXPECT_EQ(Dense(matrix), (std::vector<float>{0, 0, 0, 1, 0.5f, -2, 0, 0, 0, 4, 0, 0}));
  EXPECT_TRUE(matrix.Row(2).empty());

  SparseMatrix copy = matrix;
  copy.Set(1, 0, 7.0f);
  EXPECT_EQ(matrix.Get(1, 0), 1.0f);
  EXPECT_FALSE(copy == matrix);

  matrix.Reset(4, 3);
  EXPECT_EQ(Dense(matrix), std::vector<float>(12, 0.0f));
}

TEST(SparseMatrix, AssignedRowsReplaceEverything) {
  SparseMatrix matrix;
  matrix.Reset(3, 2);
  matrix.Set(2, 1, 9.0f);
  // Two rows are given for a matrix of three; the third loses its 9 and reads as zero.
  matrix.AssignRows({{{1, 5.0f}}, {}});
  EXPECT_EQ(Dense(matrix), (std::vector<float>{0, 5, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace plexa
