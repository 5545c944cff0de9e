#pragma once

namespace plexa {

// The temporary files of the saves in progress, kept where a signal handler
// can reach them: an interrupted save must not leave hundreds of megabytes
// behind. A simulation writes its table while it writes a picture, so a few
// files can be pending at once; a save beyond kPendingSlots is simply not
// remembered (it is still removed when it fails, only not by a signal).
//
// Note and Forget run on the saving threads; RemovePendingTemporaryFiles may
// run in a signal handler that interrupts them.
inline constexpr int kPendingSlots = 8;

// Remembers path as a temporary file to remove, and returns the slot to
// forget it by; -1 when nothing was remembered (every slot taken, or a path
// longer than any the system accepts, under which no file can exist).
int NotePendingTemporaryFile(const char* path);

// The temporary file of slot is gone (renamed or removed): nothing to clean
// up. A slot of -1 is ignored.
void ForgetPendingTemporaryFile(int slot);

// Removes every remembered temporary file. Async-signal-safe: it calls
// unlink only.
void RemovePendingTemporaryFiles();

}  // namespace plexa
