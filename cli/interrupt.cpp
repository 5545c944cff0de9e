#include "cli/interrupt.h"

#include <csignal>

#include "modelfile/pending_temporary_file.h"

namespace plexa::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

// The first Ctrl-C asks the run to stop; a second ends the process at once,
// as Ctrl-C does, but not before the temporary files of the outputs in
// progress are gone. Only async-signal-safe calls: unlink, signal, raise.
void OnInterrupt(int signal) {
  if (interrupted != 0) {
    RemovePendingTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  interrupted = 1;
}

}  // namespace

void CatchInterrupt() {
  // A signal ignored when the program started stays ignored (nohup,
  // background jobs), as the save's cleanup keeps it.
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return interrupted != 0; }

}  // namespace plexa::cli
