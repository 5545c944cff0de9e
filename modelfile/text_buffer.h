#pragma once

#include <cstddef>

namespace plexa {

// The whole text of a model file as the readers take it (line_reader.h):
// the file's bytes, an added LF and the terminating NUL, in memory mapped
// for it alone.
//
// Reading a large file is mostly the cost of touching fresh memory, first
// for the text and then again for the records read from it. So the readers
// give back the pages of the lines they have passed (ReleaseBefore), and the
// records allocated next take those pages again, which is much cheaper than
// fresh ones; a load then also needs about the file's size less memory at
// its peak.
class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  // Replaces the text with everything fd yields up to its end: a regular
  // file in one read into memory of its size, a pipe or a terminal in
  // growing steps. Returns 0, or the errno of the failing read, after which
  // the text is empty.
  int ReadFrom(int fd);

  // The text, always ending with the added LF and the NUL; "\n" when empty.
  const char* Text() const;
  // The bytes read, without the added LF.
  std::size_t Size() const { return size_; }

  // Gives back the whole pages of the text before position, which must lie
  // in the text. The readers never look back, but if anything did, it would
  // find NUL bytes there: the end of the text, never a fault.
  void ReleaseBefore(const char* position);

 private:
  // Memory for capacity bytes, keeping the first size_ of them.
  bool Reserve(std::size_t capacity);
  void Unmap();

  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  // The first byte not yet given back.
  char* kept_ = nullptr;
};

}  // namespace plexa
