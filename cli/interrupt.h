#pragma once

namespace plexa::cli {

// Ctrl-C (SIGINT) sets a flag instead of ending the process, so a long run
// can stop cleanly with its output complete up to the last line. A second
// Ctrl-C ends the process as usual; an ignored SIGINT stays ignored.
void CatchInterrupt();
bool InterruptRequested();

}  // namespace plexa::cli
