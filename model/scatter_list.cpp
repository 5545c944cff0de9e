/*
 * Keeps a list of Scatter entries behind one tagged word, which holds either the list's length or
 * the address of a heap block. Reads leave the word as it is, while the first writable access
 * replaces the length by a block with every entry filled in. Copies get a block of their own and
 * moves hand theirs over, so each block has one owner, which frees it in Release.
 */
#include "model/scatter_list.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace plexa {

Scatter* ScatterList::Block::Entries() {
  // The entries lie directly behind the header, in the single allocation that Allocate makes for
  // both.
  return std::launder(reinterpret_cast<Scatter*>(reinterpret_cast<std::byte*>(this) + sizeof(Block)));
}

const Scatter* ScatterList::Block::Entries() const { return const_cast<Block*>(this)->Entries(); }

ScatterList& ScatterList::operator=(const ScatterList& other) {
  // Without this early return, Release would free the block that CopyFrom is about to read.
  if (this == &other) return *this;
  Release();
  CopyFrom(other);
  return *this;
}

ScatterList& ScatterList::operator=(ScatterList&& other) noexcept {
  if (this == &other) return *this;
  Release();
  word_ = std::exchange(other.word_, DefaultWord(0));
  return *this;
}

// A block of the same length is kept, so that references handed out to its
// entries stay valid, as they do in a std::vector assigned anew.
void ScatterList::assign(std::size_t n) {
  if (Edited() && EditedBlock()->size == n) {
    std::fill_n(EditedBlock()->Entries(), n, Scatter{});
    return;
  }
  Release();
  word_ = DefaultWord(n);
}

// The shift drops the tag bit: a length of 3 is stored as 7, and 7 >> 1 is 3 again.
std::size_t ScatterList::size() const { return Edited() ? EditedBlock()->size : static_cast<std::size_t>(word_ >> 1); }

bool ScatterList::AllDefault() const {
  if (!Edited()) return true;
  const Block* block = EditedBlock();
  return std::all_of(block->Entries(), block->Entries() + block->size,
                     [](const Scatter& entry) { return entry == Scatter{}; });
}

const Scatter& ScatterList::operator[](std::size_t i) const {
  return Edited() ? EditedBlock()->Entries()[i] : kDefaultEntry;
}

Scatter& ScatterList::operator[](std::size_t i) {
  if (!Edited()) {
    // size() has to be read while the word still holds the length, before the block's address
    // overwrites it.
    Block* block = Allocate(size());
    std::uninitialized_fill_n(block->Entries(), block->size, Scatter{});
    word_ = reinterpret_cast<std::uintptr_t>(block);
  }
  return EditedBlock()->Entries()[i];
}

bool operator==(const ScatterList& a, const ScatterList& b) {
  if (a.size() != b.size()) return false;
  // Comparing by value makes a list whose block holds only defaults equal to a list of the same
  // length without a block.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

ScatterList::Block* ScatterList::Allocate(std::size_t n) {
  return new (::operator new(sizeof(Block) + n * sizeof(Scatter))) Block{n};
}

// Only entries that differ from the default are worth a block.
void ScatterList::CopyFrom(const ScatterList& other) {
  if (other.AllDefault()) {
    word_ = DefaultWord(other.size());
    return;
  }
  const Block* source = other.EditedBlock();
  Block* block = Allocate(source->size);
  std::uninitialized_copy_n(source->Entries(), source->size, block->Entries());
  word_ = reinterpret_cast<std::uintptr_t>(block);
}

void ScatterList::Release() {
  // Resetting the word afterwards leaves a valid empty list, so a failed allocation in a following
  // CopyFrom cannot leave a dangling address.
  if (!Edited()) return;
  ::operator delete(EditedBlock());
  word_ = DefaultWord(0);
}

}  // namespace plexa
