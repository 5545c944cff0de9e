#pragma once

#include <cstddef>
#include <cstdio>

namespace plexa {

// A saved model is often gigabytes that nobody reads back soon. Written
// through the page cache, every byte is first copied into freshly allocated
// cache pages on the writing thread, which costs more than formatting it;
// written directly, the device takes the bytes from the output buffer
// itself. Direct writes must start at a multiple of this many bytes, from
// memory aligned to it, and cover a multiple of it.
constexpr std::size_t kDirectWriteAlignment = 4096;

// Switches the descriptor behind file to direct writes and returns it, or
// returns -1 and leaves it alone: only a regular file, not opened for
// appending, whose position is aligned, on a file system that takes direct
// writes. Anything file buffered is flushed first.
int StartDirectWrites(std::FILE* file);

// Back to writes through the page cache, for the unaligned end of the
// output or after a direct write was refused.
void StopDirectWrites(int fd);

}  // namespace plexa
