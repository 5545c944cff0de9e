#include "modelfile/pending_temporary_file.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace plexa {
namespace {

char g_path[PATH_MAX];
// Set only while g_path holds a complete path; the fences keep the compiler
// from moving the copy across the flag, as the handler runs on this thread.
volatile std::sig_atomic_t g_noted = 0;

}  // namespace

void NotePendingTemporaryFile(const char* path) {
  g_noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t length = std::strlen(path);
  if (length >= sizeof g_path) return;
  std::memcpy(g_path, path, length + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_noted = 1;
}

void ForgetPendingTemporaryFile() {
  g_noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RemovePendingTemporaryFile() {
  if (g_noted == 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ::unlink(g_path);
}

}  // namespace plexa
