#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plexa {

// Sizes a working array on 2 MB pages where the kernel offers them: the
// reduction reads its per-row and per-column arrays in no order that a cache
// could follow, and a large model's arrays span far more 4 KB pages than
// the processor's address cache holds.
template <typename T>
void SizeOnLargePages(std::vector<T>& array, std::size_t size, const T& value) {
  array.reserve(size);
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(array.data());
  const std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t end = (start + size * sizeof(T)) / kLargePage * kLargePage;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
  array.assign(size, value);
}

}  // namespace plexa
