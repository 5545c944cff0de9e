#pragma once

namespace plexa {

// The temporary file of the save in progress, kept where a signal handler
// can reach it: an interrupted save must not leave hundreds of megabytes
// behind. The program saves one file at a time, so there is one slot.
//
// Note and Forget run on the saving thread; RemovePendingTemporaryFile may
// run in a signal handler that interrupts them.

// Remembers path as the temporary file to remove. A path longer than any
// the system accepts is not remembered (no file can exist under it).
void NotePendingTemporaryFile(const char* path);

// The temporary file is gone (renamed or removed): nothing to clean up.
void ForgetPendingTemporaryFile();

// Removes the remembered temporary file, if any. Async-signal-safe: it
// calls unlink only.
void RemovePendingTemporaryFile();

}  // namespace plexa
