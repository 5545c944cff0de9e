#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class ReactionSystem;

// The Jacobian of the rate equations in compressed rows, for the sparse
// direct solver:
//
//   J[i][k] = sum over steps j of N[i][j] * dv_j/dy_k,
//
// over the amounts y_k that v_j reads. The pattern is fixed when the object
// is made: it holds every entry the steps' reads can reach, so the
// factorisation's analysis is done once.
class SparseJacobian {
 public:
  explicit SparseJacobian(const ReactionSystem& system);

  int64_t NonzeroCount() const { return static_cast<int64_t>(columns_.size()); }
  const std::vector<int64_t>& RowStart() const { return rowStart_; }
  const std::vector<int64_t>& Columns() const { return columns_; }

  // The values, in the order of Columns, from the rate derivatives the
  // system holds.
  void Fill(double* values);

 private:
  template <typename Visit>
  void ForEachEntry(int32_t row, Visit visit) const;

  const ReactionSystem& system_;
  std::vector<int64_t> rowStart_;
  std::vector<int64_t> columns_;
  // Scratch: the place of column k in the row being filled, or -1.
  std::vector<int64_t> placeOfColumn_;
};

}  // namespace plexa
