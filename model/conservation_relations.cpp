#include "model/conservation_relations.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <span>

namespace plexa {
namespace {

// Below this magnitude every integer is exact in float.
constexpr double kExactFloatLimit = 16777216.0;

bool IsInteger(float value) { return value == std::trunc(value); }

// A set of positions below a bound that yields its largest first: one bit
// per position, and above it one bit per nonzero word, level by level up to
// a single word, so that an insertion and the removal of the largest cost a
// few word operations however many positions are held. A relation that
// reaches millions of positions no longer pays a heap's logarithm in cache
// misses for each.
class LargestFirst {
 public:
  explicit LargestFirst(int32_t bound) {
    std::size_t count = static_cast<std::size_t>(std::max(bound, 1));
    do {
      count = (count + 63) / 64;
      levels_.emplace_back(count, 0);
    } while (count > 1);
  }

  bool Empty() const { return levels_.back()[0] == 0; }

  void Push(int32_t position) {
    auto index = static_cast<std::size_t>(position);
    for (std::vector<uint64_t>& level : levels_) {
      uint64_t& word = level[index / 64];
      const bool wasEmpty = word == 0;
      word |= uint64_t{1} << (index % 64);
      if (!wasEmpty) return;
      index /= 64;
    }
  }

  int32_t PopLargest() {
    std::size_t index = 0;
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
      index = index * 64 + static_cast<std::size_t>(63 - std::countl_zero((*level)[index]));
    }
    const auto position = static_cast<int32_t>(index);
    for (std::vector<uint64_t>& level : levels_) {
      uint64_t& word = level[index / 64];
      word &= ~(uint64_t{1} << (index % 64));
      if (word != 0) break;
      index /= 64;
    }
    return position;
  }

 private:
  std::vector<std::vector<uint64_t>> levels_;
};

class RelationSolver {
 public:
  RelationSolver(const SparseMatrix& factors, int32_t rank)
      : factors_(factors), rank_(rank), value_(rank), bound_(rank), mark_(rank, 0), pending_(rank) {}

  SparseRow Relation(int32_t row) {
    SparseRow relation;
    if (!SolveExactly(row, relation)) RelationByFormula(row, relation);
    relation.push_back(SparseEntry{row, 1.0f});
    return relation;
  }

 private:
  bool SolveExactly(int32_t row, SparseRow& relation);
  void RelationByFormula(int32_t row, SparseRow& relation);
  void EnsureInverseRows(const SparseRow& wanted);
  void FormInverseRow(int32_t m);

  // Empties the pending positions of an exact solve given up.
  void Abandon() {
    while (!pending_.Empty()) pending_.PopLargest();
  }

  bool Touch(int32_t position) {
    if (mark_[position] == stamp_) return false;
    mark_[position] = stamp_;
    return true;
  }

  // Row m of E below its diagonal, and only the leading block's columns.
  std::span<const SparseEntry> Factors(int32_t m) const {
    const auto row = factors_.Row(m);
    const int32_t end = std::min(m, rank_);
    auto last = std::lower_bound(row.begin(), row.end(), end,
                                 [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
    return row.first(static_cast<std::size_t>(last - row.begin()));
  }

  const SparseMatrix& factors_;
  int32_t rank_;
  std::vector<double> value_;
  std::vector<double> bound_;
  std::vector<uint32_t> mark_;
  uint32_t stamp_ = 0;
  // Positions of the exact solve still to visit; empty between relations.
  LargestFirst pending_;
  // Rows of T, formed on demand for the formula.
  std::vector<SparseRow> inverse_;
  std::vector<uint8_t> inverseFormed_;
  std::vector<long double> sum_;
  std::vector<float> accumulated_;
  std::vector<int32_t> touched_;
};

// c[j] = -e[j] - sum over k > j of c[k] * L[k][j], from the highest j down.
// bound_ follows the same recursion with absolute values and bounds every
// partial sum that either form meets on the way.
bool RelationSolver::SolveExactly(int32_t row, SparseRow& relation) {
  ++stamp_;
  for (const SparseEntry& entry : Factors(row)) {
    if (!IsInteger(entry.value)) return false;
  }
  for (const SparseEntry& entry : Factors(row)) {
    Touch(entry.column);
    value_[entry.column] = -static_cast<double>(entry.value);
    bound_[entry.column] = std::fabs(static_cast<double>(entry.value));
    pending_.Push(entry.column);
  }
  while (!pending_.Empty()) {
    const int32_t j = pending_.PopLargest();
    if (bound_[j] >= kExactFloatLimit) {
      Abandon();
      return false;
    }
    const double c = value_[j];
    if (c == 0.0) continue;
    relation.push_back(SparseEntry{j, static_cast<float>(c)});
    const auto factors = Factors(j);
    if (!std::all_of(factors.begin(), factors.end(), [](const SparseEntry& entry) { return IsInteger(entry.value); })) {
      Abandon();
      return false;
    }
    for (const SparseEntry& entry : factors) {
      const int32_t m = entry.column;
      if (Touch(m)) {
        value_[m] = 0.0;
        bound_[m] = 0.0;
        pending_.Push(m);
      }
      value_[m] -= c * static_cast<double>(entry.value);
      bound_[m] += bound_[j] * std::fabs(static_cast<double>(entry.value));
    }
  }
  std::reverse(relation.begin(), relation.end());
  return true;
}

void RelationSolver::RelationByFormula(int32_t row, SparseRow& relation) {
  relation.clear();
  const auto factors = Factors(row);
  const SparseRow wanted(factors.begin(), factors.end());
  EnsureInverseRows(wanted);
  if (accumulated_.empty()) accumulated_.assign(rank_, 0.0f);
  touched_.clear();
  ++stamp_;
  // Every C[i][j] takes its terms in increasing m; zero terms leave a float
  // sum unchanged, so only the stored entries of T are visited.
  for (const SparseEntry& factor : wanted) {
    for (const SparseEntry& t : inverse_[factor.column]) {
      if (Touch(t.column)) {
        accumulated_[t.column] = 0.0f;
        touched_.push_back(t.column);
      }
      accumulated_[t.column] = static_cast<float>(static_cast<double>(accumulated_[t.column]) -
                                                  static_cast<double>(factor.value) * static_cast<double>(t.value));
    }
  }
  std::sort(touched_.begin(), touched_.end());
  for (const int32_t j : touched_) {
    if (accumulated_[j] != 0.0f) relation.push_back(SparseEntry{j, accumulated_[j]});
  }
}

// Row m of T needs the rows of T named by row m of E; those have smaller
// indices, so forming the wanted rows and all their ancestors in increasing
// order meets every dependency first.
void RelationSolver::EnsureInverseRows(const SparseRow& wanted) {
  if (inverse_.empty()) {
    inverse_.resize(rank_);
    inverseFormed_.assign(rank_, 0);
  }
  std::vector<int32_t> needed;
  std::vector<int32_t> stack;
  for (const SparseEntry& entry : wanted) {
    if (inverseFormed_[entry.column]) continue;
    inverseFormed_[entry.column] = 1;
    stack.push_back(entry.column);
  }
  while (!stack.empty()) {
    const int32_t m = stack.back();
    stack.pop_back();
    needed.push_back(m);
    for (const SparseEntry& entry : Factors(m)) {
      if (inverseFormed_[entry.column]) continue;
      inverseFormed_[entry.column] = 1;
      stack.push_back(entry.column);
    }
  }
  std::sort(needed.begin(), needed.end());
  for (const int32_t m : needed) FormInverseRow(m);
}

// T[m][j] = (d - sum over m' < m of E[m][m'] * T[m'][j]) / E[m][m], the sum
// in long double in increasing m', d = 1 on the diagonal; E[m][m] = 1 and
// T[m'][m] = 0 for m' < m, so the diagonal entry is 1.
void RelationSolver::FormInverseRow(int32_t m) {
  if (sum_.empty()) sum_.assign(rank_, 0.0L);
  ++stamp_;
  touched_.clear();
  for (const SparseEntry& factor : Factors(m)) {
    for (const SparseEntry& t : inverse_[factor.column]) {
      if (Touch(t.column)) {
        sum_[t.column] = 0.0L;
        touched_.push_back(t.column);
      }
      sum_[t.column] += static_cast<long double>(factor.value) * static_cast<long double>(t.value);
    }
  }
  std::sort(touched_.begin(), touched_.end());
  SparseRow& row = inverse_[m];
  for (const int32_t j : touched_) {
    const auto value = static_cast<float>(0.0L - sum_[j]);
    if (value != 0.0f) row.push_back(SparseEntry{j, value});
  }
  row.push_back(SparseEntry{m, 1.0f});
}

}  // namespace

void ConservationRelations(const SparseMatrix& factors, int32_t rowCount, int32_t rank, SparseMatrix& relations) {
  std::vector<int64_t> start(1, 0);
  std::vector<SparseEntry> entries;
  RelationSolver solver(factors, rank);
  for (int32_t row = rank; row < rowCount; ++row) {
    const SparseRow relation = solver.Relation(row);
    entries.insert(entries.end(), relation.begin(), relation.end());
    start.push_back(static_cast<int64_t>(entries.size()));
  }
  relations.AssignPacked(std::move(start), std::move(entries), rank);
}

}  // namespace plexa
