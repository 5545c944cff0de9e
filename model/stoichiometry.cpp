#include <utility>
#include <vector>

#include "model/model.h"

namespace plexa {

// Substrates count -1 and products +1, in float; modifiers count nothing and
// a metabolite listed twice counts twice, so one that is substrate and
// product of the same step has 0 there. A cleared matrix is built packed in
// two passes over the steps; adding onto an existing one goes entry by entry.
void Model::BuildStoichiometry(bool clearFirst) {
  if (!clearFirst) {
    for (int32_t j = 0; j < stepCount; ++j) {
      const Step& step = steps[j];
      for (int32_t k = 0; k < step.SubstrateCount(); ++k) stoichiometry.Add(step.substrates[k], j, -1.0f);
      for (int32_t k = 0; k < step.ProductCount(); ++k) stoichiometry.Add(step.products[k], j, 1.0f);
    }
    return;
  }
  const int32_t rows = stoichiometry.Rows();
  std::vector<int64_t> start(static_cast<std::size_t>(rows) + 1, 0);
  for (int32_t j = 0; j < stepCount; ++j) {
    const Step& step = steps[j];
    for (int32_t k = 0; k < step.SubstrateCount(); ++k) ++start[step.substrates[k] + 1];
    for (int32_t k = 0; k < step.ProductCount(); ++k) ++start[step.products[k] + 1];
  }
  for (int32_t i = 0; i < rows; ++i) start[i + 1] += start[i];
  std::vector<SparseEntry> entries(static_cast<std::size_t>(start[rows]));
  std::vector<int64_t> next(start.begin(), start.end() - 1);
  // Steps in increasing order leave every row sorted by column, with the
  // entries of one step next to each other.
  for (int32_t j = 0; j < stepCount; ++j) {
    const Step& step = steps[j];
    for (int32_t k = 0; k < step.SubstrateCount(); ++k) entries[next[step.substrates[k]]++] = SparseEntry{j, -1.0f};
    for (int32_t k = 0; k < step.ProductCount(); ++k) entries[next[step.products[k]]++] = SparseEntry{j, 1.0f};
  }
  std::vector<int64_t>().swap(next);
  int64_t kept = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const int64_t end = start[i + 1];
    int64_t k = start[i];
    start[i] = kept;
    while (k < end) {
      SparseEntry sum = entries[k++];
      while (k < end && entries[k].column == sum.column) sum.value += entries[k++].value;
      if (sum.value != 0.0f) entries[kept++] = sum;
    }
  }
  start[rows] = kept;
  entries.resize(static_cast<std::size_t>(kept));
  entries.shrink_to_fit();
  stoichiometry.AssignPacked(std::move(start), std::move(entries));
}

}  // namespace plexa
