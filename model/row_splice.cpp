#include "model/row_splice.h"

#include <algorithm>

namespace plexa {
namespace {

// Calls visit(begin, end, shift) for each stretch of untouched entries
// between the edits, shift being the change of index the edits before it
// cause, and visit(index, shift) for each insertion with its final index
// offset.
template <typename Stretch, typename Insertion>
void ForEachStretch(std::span<const RowEdit> edits, std::size_t size, Stretch&& stretch, Insertion&& insertion) {
  std::size_t at = 0;
  int64_t shift = 0;
  for (const RowEdit& edit : edits) {
    stretch(at, edit.index, shift);
    at = edit.index;
    if (edit.insert) {
      insertion(edit, shift);
      ++shift;
    } else {
      ++at;
      --shift;
    }
  }
  stretch(at, size, shift);
}

void LayOutAnew(SparseRow& buffer, int32_t& front, std::span<const RowEdit> edits) {
  const std::size_t size = buffer.size() - static_cast<std::size_t>(front);
  const auto row = buffer.begin() + front;
  std::size_t grown = size;
  for (const RowEdit& edit : edits) grown = edit.insert ? grown + 1 : grown - 1;
  const std::size_t room = grown / 4 + 4;
  SparseRow fresh;
  fresh.reserve(room + grown + grown / 4);
  fresh.resize(room);
  ForEachStretch(
      edits, size,
      [&](std::size_t begin, std::size_t end, int64_t) {
        fresh.insert(fresh.end(), row + static_cast<std::ptrdiff_t>(begin), row + static_cast<std::ptrdiff_t>(end));
      },
      [&](const RowEdit& edit, int64_t) { fresh.push_back(edit.entry); });
  buffer.swap(fresh);
  front = static_cast<int32_t>(room);
}

}  // namespace

void SpliceRow(SparseRow& buffer, int32_t& front, std::span<const RowEdit> edits) {
  if (edits.empty()) return;
  const std::size_t size = buffer.size() - static_cast<std::size_t>(front);
  int64_t growth = 0;
  for (const RowEdit& edit : edits) growth += edit.insert ? 1 : -1;
  // Entries that move when the head stays, and when the tail stays.
  int64_t movedKeepingHead = 0;
  int64_t movedKeepingTail = 0;
  ForEachStretch(
      edits, size,
      [&](std::size_t begin, std::size_t end, int64_t shift) {
        const auto length = static_cast<int64_t>(end - begin);
        if (shift != 0) movedKeepingHead += length;
        if (shift != growth) movedKeepingTail += length;
      },
      [](const RowEdit&, int64_t) {});
  const int64_t headMove = movedKeepingTail < movedKeepingHead ? -growth : 0;
  const int64_t newFront = front + headMove;
  if (newFront < 0) {
    LayOutAnew(buffer, front, edits);
    return;
  }
  const auto newEnd = static_cast<std::size_t>(newFront + static_cast<int64_t>(size) + growth);
  if (newEnd > buffer.size()) buffer.resize(newEnd);
  SparseEntry* const row = buffer.data() + front;
  // Stretches moving towards the head go first, from the head on, then those
  // moving towards the tail, from the tail back: no stretch then overwrites
  // one that has yet to move, as each edit in between holds one place.
  ForEachStretch(
      edits, size,
      [&](std::size_t begin, std::size_t end, int64_t shift) {
        const int64_t move = shift + headMove;
        if (move < 0) std::copy(row + begin, row + end, row + static_cast<int64_t>(begin) + move);
      },
      [](const RowEdit&, int64_t) {});
  // The same stretches backwards: each one's shift is the one after the
  // edit in front of it.
  int64_t tailShift = growth;
  std::size_t end = size;
  for (std::size_t e = edits.size();; --e) {
    const RowEdit* before = e > 0 ? &edits[e - 1] : nullptr;
    const std::size_t begin = before == nullptr ? 0 : before->index + (before->insert ? 0 : 1);
    const int64_t move = tailShift + headMove;
    if (move > 0) std::copy_backward(row + begin, row + end, row + static_cast<int64_t>(end) + move);
    if (before == nullptr) break;
    tailShift -= before->insert ? 1 : -1;
    end = before->index;
  }
  ForEachStretch(
      edits, size, [](std::size_t, std::size_t, int64_t) {},
      [&](const RowEdit& edit, int64_t shift) { row[static_cast<int64_t>(edit.index) + shift + headMove] = edit.entry; });
  if (newEnd < buffer.size()) buffer.resize(newEnd);
  front = static_cast<int32_t>(newFront);
}

}  // namespace plexa
