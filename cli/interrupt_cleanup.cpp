#include "cli/interrupt_cleanup.h"

#include <csignal>

#include "modelfile/pending_temporary_file.h"

namespace plexa::cli {
namespace {

// Runs with the default action already restored (SA_RESETHAND) and the
// signal blocked: the raise takes effect when the handler returns. Only
// async-signal-safe calls: unlink inside RemovePendingTemporaryFiles, raise.
void RemoveTemporaryFileAndEnd(int signal) {
  RemovePendingTemporaryFiles();
  std::raise(signal);
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void Handle(int signal) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryFileAndEnd;
  action.sa_flags = SA_RESETHAND;
  // One cleanup at a time, even when a second signal follows the first.
  sigemptyset(&action.sa_mask);
  for (const int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallInterruptCleanup() {
  for (const int signal : kCleanedSignals) Handle(signal);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace plexa::cli
