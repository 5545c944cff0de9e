#pragma once

#include <cstddef>
#include <cstdint>

#include "model/scatter.h"

namespace plexa {

// The scatter of each parameter of a step. Nearly every step keeps the
// default Scatter{} for all its parameters, and an extended model holds tens
// of millions of steps, so while every entry is the default the list is only
// its length, kept in the one word the list occupies. Making an entry
// writable moves the list into one heap block; a copy of a list whose
// entries are all default again holds no block.
class ScatterList {
 public:
  ScatterList() = default;
  explicit ScatterList(std::size_t n) { assign(n); }
  ScatterList(const ScatterList& other) { CopyFrom(other); }
  ScatterList(ScatterList&& other) noexcept : word_(other.word_) { other.word_ = DefaultWord(0); }
  ~ScatterList() { Release(); }

  ScatterList& operator=(const ScatterList& other);
  ScatterList& operator=(ScatterList&& other) noexcept;

  // n default entries. A block of another length is released.
  void assign(std::size_t n);

  std::size_t size() const;
  bool AllDefault() const;

  // Entry i < size(). The const form reads without allocating: every entry
  // of a list without block is one shared default. The other hands out a
  // reference to change the entry through, which stays valid until the list
  // is assigned anew or destroyed.
  const Scatter& operator[](std::size_t i) const;
  Scatter& operator[](std::size_t i);

  friend bool operator==(const ScatterList& a, const ScatterList& b);

 private:
  // The heap block: its length, then the entries.
  struct Block {
    std::size_t size;
    Scatter* Entries();
    const Scatter* Entries() const;
  };

  static constexpr Scatter kDefaultEntry{};

  // A block pointer is aligned, so its lowest bit is 0; a list of default
  // entries stores 2 * size + 1 instead.
  static std::uintptr_t DefaultWord(std::size_t n) { return (static_cast<std::uintptr_t>(n) << 1) | 1u; }
  bool Edited() const { return (word_ & 1u) == 0; }
  Block* EditedBlock() const { return reinterpret_cast<Block*>(word_); }

  // A block of n entries, not yet constructed.
  static Block* Allocate(std::size_t n);
  void CopyFrom(const ScatterList& other);
  void Release();

  std::uintptr_t word_ = DefaultWord(0);
};

// The point of the class: one word per step.
static_assert(sizeof(ScatterList) == sizeof(void*));

}  // namespace plexa
