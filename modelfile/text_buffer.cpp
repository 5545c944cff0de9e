#include "modelfile/text_buffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

namespace plexa {
namespace {

// The first step for a stream of unknown size; the buffer doubles from it.
constexpr std::size_t kFirstStreamStep = 64 * 1024;
// The added LF and NUL, and one byte more, so that the read that sees the
// end of a regular file still has room and needs no second buffer.
constexpr std::size_t kExtraBytes = 3;
// Pages go back in whole huge pages, so that a release never splits one.
constexpr std::uintptr_t kReleaseStep = std::uintptr_t{2} << 20;

std::size_t FirstCapacity(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return kFirstStreamStep;
  return static_cast<std::size_t>(status.st_size) + kExtraBytes;
}

}  // namespace

TextBuffer::~TextBuffer() { Unmap(); }

int TextBuffer::ReadFrom(int fd) {
  Unmap();
  // Memory that cannot be had fails as any other allocation does.
  if (!Reserve(FirstCapacity(fd))) throw std::bad_alloc();
  for (;;) {
    const bool full = capacity_ - size_ < kExtraBytes;
    if (full && !Reserve(std::max(2 * capacity_, kFirstStreamStep))) throw std::bad_alloc();
    const ssize_t got = ::read(fd, bytes_ + size_, capacity_ - size_ - 2);
    if (got == 0) break;
    if (got > 0) {
      size_ += static_cast<std::size_t>(got);
      continue;
    }
    if (errno == EINTR) continue;
    const int error = errno;
    Unmap();
    return error;
  }
  bytes_[size_] = '\n';
  bytes_[size_ + 1] = '\0';
  return 0;
}

const char* TextBuffer::Text() const { return bytes_ == nullptr ? "\n" : bytes_; }

void TextBuffer::ReleaseBefore(const char* position) {
  if (bytes_ == nullptr) return;
  const std::uintptr_t kept = reinterpret_cast<std::uintptr_t>(kept_);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(position) & ~(kReleaseStep - 1);
  if (end <= kept) return;
  ::madvise(kept_, end - kept, MADV_DONTNEED);
  kept_ += end - kept;
}

bool TextBuffer::Reserve(std::size_t capacity) {
  void* memory = bytes_ == nullptr
                     ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                     : ::mremap(bytes_, capacity_, capacity, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) return false;
  // Huge pages make the first touch of a large text cheaper.
  ::madvise(memory, capacity, MADV_HUGEPAGE);
  bytes_ = static_cast<char*>(memory);
  capacity_ = capacity;
  kept_ = bytes_;
  return true;
}

void TextBuffer::Unmap() {
  if (bytes_ != nullptr) ::munmap(bytes_, capacity_);
  bytes_ = nullptr;
  capacity_ = 0;
  size_ = 0;
  kept_ = nullptr;
}

}  // namespace plexa
