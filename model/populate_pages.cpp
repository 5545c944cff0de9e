#include "model/populate_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "model/run_concurrently.h"

namespace plexa {
namespace {

// Below this a second thread costs more than it saves.
constexpr std::size_t kWorthSplitting = std::size_t{64} << 20;

void Populate(std::uintptr_t first, std::uintptr_t end) {
#ifdef MADV_POPULATE_WRITE
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)first;
  (void)end;
#endif
}

}  // namespace

void PopulatePages(void* data, std::size_t bytes) {
  if (bytes < kWorthSplitting) return;
  // madvise takes whole pages: the ones that lie entirely inside the block.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  const std::uintptr_t middle = first + (end - first) / 2 / page * page;
  RunConcurrently([&] { Populate(first, middle); }, [&] { Populate(middle, end); });
}

}  // namespace plexa
