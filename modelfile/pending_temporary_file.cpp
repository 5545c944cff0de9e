#include "modelfile/pending_temporary_file.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace plexa {
namespace {

// A slot's state: free, being filled by Note, or holding a complete path.
// Only the thread that wins Free -> Filling writes the path; the handler
// reads only slots that are Noted.
enum SlotState : int { kFree = 0, kFilling = 1, kNoted = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

Slot g_slots[kPendingSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

}  // namespace

int NotePendingTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int s = 0; s < kPendingSlots; ++s) {
    int expected = kFree;
    if (!g_slots[s].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_slots[s].path, path, length + 1);
    g_slots[s].state.store(kNoted);
    return s;
  }
  return -1;
}

void ForgetPendingTemporaryFile(int slot) {
  if (slot < 0 || slot >= kPendingSlots) return;
  g_slots[slot].state.store(kFree);
}

void RemovePendingTemporaryFiles() {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == kNoted) ::unlink(slot.path);
  }
}

}  // namespace plexa
