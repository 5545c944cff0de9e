#include "model/row_reduction.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "model/column_lists.h"
#include "model/hub_columns.h"
#include "model/large_pages.h"
#include "model/row_keys.h"
#include "model/row_slots.h"
#include "model/row_splice.h"

namespace plexa {
namespace {

bool AboveTolerance(float value) { return std::fabs(value) > kZeroTolerance; }

// The column searched for is most often the row's first: the columns
// before it are eliminated and hold no entries.
const SparseEntry* FindEntry(std::span<const SparseEntry> row, int32_t column) {
  if (row.empty() || row.front().column > column) return nullptr;
  if (row.front().column == column) return &row.front();
  auto found = std::lower_bound(row.begin() + 1, row.end(), column,
                                [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
  return found != row.end() && found->column == column ? &*found : nullptr;
}

// The first index from `from` on whose column is not below `column`,
// searched with growing steps from `from`: an update walks a row with a
// pivot tail of k entries in about k times the logarithm of the distance
// between them, not of the row's length.
std::size_t SeekColumn(std::span<const SparseEntry> row, std::size_t from, int32_t column) {
  std::size_t step = 1;
  std::size_t low = from;
  std::size_t high = from;
  while (high < row.size() && row[high].column < column) {
    low = high + 1;
    high += step;
    step *= 2;
  }
  high = std::min(high, row.size());
  const auto found = std::lower_bound(row.begin() + static_cast<std::ptrdiff_t>(low),
                                      row.begin() + static_cast<std::ptrdiff_t>(high), column,
                                      [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
  return static_cast<std::size_t>(found - row.begin());
}

// The rule of every update, for one column: the row's value there (own)
// less factor times the pivot row's, formed in double precision, rounded to
// float once and exactly 0 within the tolerance. It is stored only where it
// differs from implicit, what the row reads there without an entry of its
// own: its new default in a live hub column other than the pivot column,
// else 0.
struct UpdatedEntry {
  float value;
  bool stored;
};
inline UpdatedEntry UpdateEntry(float own, double factor, float pivotValue, float implicit) {
  const auto updated = static_cast<float>(static_cast<double>(own) - factor * static_cast<double>(pivotValue));
  const float value = AboveTolerance(updated) ? updated : 0.0f;
  return {value, value != implicit};
}

// The implicit value of UpdateEntry in a column of hub `hub` (or -1) for a
// row with these defaults.
float ImplicitValue(const std::vector<float>& defaults, int32_t hub, bool pivotColumn) {
  return hub >= 0 && !pivotColumn ? defaults[hub] : 0.0f;
}

// One count per column and a last element for ColumnLists.
std::vector<int64_t> CountColumns(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount) {
  std::vector<int64_t> counts;
  SizeOnLargePages(counts, static_cast<std::size_t>(columnCount) + 1, int64_t{0});
  for (const int32_t row : rows) {
    for (const SparseEntry& entry : matrix.Row(row)) {
      if (entry.column < columnCount) ++counts[entry.column];
    }
  }
  return counts;
}

// The order of the rows is kept as position keys (row_keys.h), and the
// rows an update has written own their entries in slots (row_slots.h).
//
// Rows with hub defaults (hub_columns.h): an update computes the new default
// once, by the same operation on the same operands as each entry it stands
// for, so the values stay exactly those of the explicit form, while the long
// pattern that the elimination hands from pivot row to pivot row costs
// nothing.
class RowReduction {
 public:
  RowReduction(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount,
               int32_t hubThreshold);
  RowReductionResult Run();

 private:
  struct ColumnEntry {
    int32_t row;
    float value;
  };

  std::span<const SparseEntry> Entries(int32_t row) const {
    const RowState& state = state_[row];
    if (state.slotOrHeir >= 0) return std::as_const(slots_)[state.slotOrHeir].Entries();
    return state.owned == kInput ? matrix_.Row(inputRows_[row]) : std::span<const SparseEntry>();
  }
  void FindHubs(int32_t threshold);
  int32_t LiveHub(int32_t column) const { return hubs_.LiveHub(column); }
  const std::vector<float>* DefaultsOf(int32_t row) const { return hubs_.DefaultsOf(row); }
  float ValueAt(int32_t row, int32_t column) const;
  void CloseColumn(int32_t r, bool eliminated);
  void CollectColumn(int32_t column);
  int32_t FirstRowInColumn() const;
  int32_t FirstColumnInRow(int32_t row, int32_t r) const;
  bool SearchZeroRows();
  void Eliminate(int32_t pivotRow, int32_t r);
  // heir: the row inherits the pivot row's place in the column lists
  // (RowState::slotOrHeir), so the columns it gains from the pivot row
  // need no entry of their own.
  void UpdateRow(int32_t row, double factor, int32_t r, bool heir);
  void UpdateRowInPlace(int32_t row, double factor, int32_t r, bool heir);
  void UpdateRowWithHubs(int32_t row, double factor, int32_t r);
  void UpdateHubRowInPlace(int32_t row, double factor, int32_t r, const std::vector<float>& defaults);
  bool HubRowIsNonzero(int32_t row, int32_t pivotColumn);
  // The row's own entries, from a free slot if it has none yet; callers
  // mark the row owned.
  SparseRow& OwnRow(int32_t row);
  // Gives a pivot row's slot back; it reads as empty from then on.
  void ReleaseRow(int32_t row);
  void StoreRow(int32_t row, bool nonzero, uint8_t ownership);
  void NoteIfZero(int32_t row, bool nonzero);
  void SwapColumns(int32_t positionA, int32_t positionB);
  void ReleaseWorkingMemory();
  RowReductionResult Finish(int32_t rank);

  const SparseMatrix& matrix_;
  const std::vector<int32_t>& inputRows_;
  int32_t rowCount_;
  int32_t columnCount_;
  // A row is read from the input until its first update. An owned row is
  // clean once an update has written it: every entry it holds in a column
  // at position r or later is above the tolerance, or in a live hub column
  // exactly 0 where its default is not; it holds no column past
  // columnCount_, and no entry in a live hub column equal to its default. A
  // later update that leaves the defaults as they are thus keeps the
  // untouched entries as they are and may edit the row in place.
  static constexpr uint8_t kInput = 0;
  static constexpr uint8_t kOwned = 1;
  static constexpr uint8_t kOwnedClean = 2;
  // Everything the reduction keeps per row, side by side: collecting a
  // column reads most of it for each row the column lists, and rows are
  // met in no order that a cache could follow.
  struct RowState {
    // Owned rows live in slots, which pivot rows give back: at any time
    // only a small part of the rows holds entries of its own. A pivot row,
    // whose entries nothing reads again, names its heir here instead: a
    // row it updated that took over its entries in the column lists, or
    // -1. The elimination of a grid hands a long pattern from pivot row to
    // pivot row: each next row would otherwise enter the list of every
    // column of the pattern, and the lists would fill up with pivot rows
    // that each column's step then has to pass.
    int32_t slotOrHeir = -1;
    uint32_t visited = 0;
    uint8_t owned = kInput;
    // The row may hold entries left in columns already eliminated (an
    // update that did not cancel to within the tolerance).
    uint8_t mayHoldResidue = 0;
    uint8_t isZero = 0;
  };
  std::vector<RowState> state_;
  // One bit per row: pivot rows stay in the lists of their columns until
  // those are collected, and a long pivot row of a grid's elimination front
  // sits in thousands of them. The bits fit in a cache where the row records
  // do not, so passing such a row costs no trip to memory.
  std::vector<uint64_t> pivotBits_;
  bool IsPivot(int32_t row) const { return (pivotBits_[static_cast<uint32_t>(row) / 64] >> (row % 64)) & 1U; }
  // The row that a list entry naming `listed` stands for now: the last heir
  // down its line, or a pivot row without one. The line is shortened on the
  // way, as the next entries of the same line are near.
  int32_t ListedRow(int32_t listed);
  RowSlots slots_;
  // A step passed without a pivot leaves its column uneliminated: from then
  // on any row may hold entries in earlier columns.
  bool passedWithoutPivot_ = false;
  // Every factor as it is formed, in the order of the steps.
  struct Factor {
    int32_t row;
    int32_t step;
    float value;
  };
  std::deque<Factor> factors_;
  // Rows that hold an entry in each column; may also list rows that lost the
  // entry since, or pivots: CollectColumn passes over them.
  ColumnLists columnRows_;
  // The rows that CollectColumn found holding the column, zeros included.
  std::vector<int32_t> collectedRows_;
  std::vector<int32_t> columnAt_;
  std::vector<int32_t> columnPosition_;
  RowKeys keys_;
  // Zero rows that still hold their keys.
  std::vector<int32_t> pendingZeros_;
  uint32_t visit_ = 0;
  std::vector<ColumnEntry> columnEntries_;
  // The pivot row of the step and its entries from the step's column on.
  int32_t pivotRow_ = -1;
  SparseRow pivotTail_;
  SparseRow merged_;
  std::vector<RowEdit> edits_;

  HubColumns hubs_;
  std::vector<float> pivotDefaults_;
  std::vector<float> newDefaults_;
  std::vector<int64_t> exceptions_;
};

RowReduction::RowReduction(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount,
                           int32_t hubThreshold)
    : matrix_(matrix),
      inputRows_(rows),
      rowCount_(static_cast<int32_t>(rows.size())),
      columnCount_(columnCount),
      pivotBits_((rows.size() + 63) / 64, 0),
      columnRows_(CountColumns(matrix, rows, columnCount)),
      keys_(static_cast<int32_t>(rows.size())),
      hubs_(columnCount) {
  SizeOnLargePages(state_, rows.size(), RowState{});
  SizeOnLargePages(columnAt_, static_cast<std::size_t>(columnCount), 0);
  SizeOnLargePages(columnPosition_, static_cast<std::size_t>(columnCount), 0);
  for (int32_t column = 0; column < columnCount_; ++column) {
    columnAt_[column] = column;
    columnPosition_[column] = column;
  }
  FindHubs(hubThreshold);
  // A hub row no longer holds its hub columns: its default stands for them.
  for (int32_t row = 0; row < rowCount_; ++row) {
    for (const SparseEntry& entry : Entries(row)) {
      if (entry.column < columnCount_) columnRows_.Place(entry.column, row);
    }
  }
}

void RowReduction::FindHubs(int32_t threshold) {
  for (int32_t row = 0; row < rowCount_; ++row) {
    std::optional<SparseRow> rest = hubs_.TryAdd(row, Entries(row), threshold);
    if (!rest) continue;
    OwnRow(row) = std::move(*rest);
    state_[row].owned = kOwned;
  }
  hubs_.Seal();
  newDefaults_.assign(hubs_.Count(), 0.0f);
  exceptions_.assign(hubs_.Count(), 0);
}

float RowReduction::ValueAt(int32_t row, int32_t column) const {
  if (const SparseEntry* entry = FindEntry(Entries(row), column)) return entry->value;
  const int32_t hub = LiveHub(column);
  if (hub < 0) return 0.0f;
  const std::vector<float>* defaults = DefaultsOf(row);
  return defaults != nullptr ? (*defaults)[hub] : 0.0f;
}

// Column position r is done. A hub column passed without a pivot keeps its
// values: the defaults that stood for them become explicit entries.
void RowReduction::CloseColumn(int32_t r, bool eliminated) {
  const int32_t column = columnAt_[r];
  const int32_t hub = LiveHub(column);
  if (hub < 0) return;
  if (!eliminated) {
    for (const int32_t row : hubs_.Holders(hub)) {
      const std::vector<float>* defaults = DefaultsOf(row);
      if (IsPivot(row) || defaults == nullptr || (*defaults)[hub] == 0.0f) continue;
      if (FindEntry(Entries(row), column) != nullptr) continue;
      const auto entries = Entries(row);
      SparseRow copy(entries.begin(), entries.end());
      auto at = std::lower_bound(copy.begin(), copy.end(), column,
                                 [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
      copy.insert(at, SparseEntry{column, (*defaults)[hub]});
      OwnRow(row) = std::move(copy);
      state_[row].owned = kOwned;
      columnRows_.Add(column, row);
    }
  }
  hubs_.Eliminate(column);
}

RowReductionResult RowReduction::Run() {
  int32_t r = 0;
  while (r < columnCount_ && r < rowCount_) {
    int32_t row = keys_.RowAtCursor();
    if (row < 0) break;
    CollectColumn(columnAt_[r]);
    bool pivoted = true;
    const int32_t found = FirstRowInColumn();
    if (found >= 0) {
      if (found != row) keys_.Swap(row, found);
      row = found;
    } else {
      int32_t column = FirstColumnInRow(row, r);
      if (column < 0) {
        if (!SearchZeroRows()) break;
        row = keys_.RowAtCursor();
        if (row < 0) break;
        column = FirstColumnInRow(row, r);
      }
      columnEntries_.clear();
      if (column >= 0) {
        // The column collected moves to a later position, where it is read
        // again: it keeps the rows that still hold it.
        for (const int32_t held : collectedRows_) columnRows_.Add(columnAt_[r], held);
        SwapColumns(column, r);
        CollectColumn(columnAt_[r]);
      } else {
        pivoted = false;
        passedWithoutPivot_ = true;
      }
    }
    Eliminate(row, r);
    CloseColumn(r, pivoted);
    // Only the column at the cursor is ever collected.
    columnRows_.Release(columnAt_[r]);
    ++r;
    keys_.AdvanceCursor();
  }
  return Finish(r);
}

void RowReduction::CollectColumn(int32_t column) {
  ++visit_;
  columnEntries_.clear();
  collectedRows_.clear();
  columnRows_.Drain(column, [this, column](int32_t listed) {
    const int32_t row = ListedRow(listed);
    if (IsPivot(row) || state_[row].visited == visit_) return;
    const SparseEntry* entry = FindEntry(Entries(row), column);
    if (entry == nullptr) return;
    state_[row].visited = visit_;
    collectedRows_.push_back(row);
    if (entry->value != 0.0f) columnEntries_.push_back(ColumnEntry{row, entry->value});
  });
  const int32_t hub = LiveHub(column);
  if (hub < 0) return;
  // Rows without an entry of their own here hold their default.
  auto& holders = hubs_.Holders(hub);
  std::size_t kept = 0;
  for (const int32_t row : holders) {
    const std::vector<float>* defaults = DefaultsOf(row);
    if (IsPivot(row) || defaults == nullptr || (*defaults)[hub] == 0.0f) continue;
    holders[kept++] = row;
    if (state_[row].visited == visit_) continue;
    state_[row].visited = visit_;
    columnEntries_.push_back(ColumnEntry{row, (*defaults)[hub]});
  }
  holders.resize(kept);
}

int32_t RowReduction::ListedRow(int32_t listed) {
  int32_t row = listed;
  while (IsPivot(row) && state_[row].slotOrHeir >= 0) row = state_[row].slotOrHeir;
  while (listed != row) {
    const int32_t next = state_[listed].slotOrHeir;
    state_[listed].slotOrHeir = row;
    listed = next;
  }
  return row;
}

int32_t RowReduction::FirstRowInColumn() const {
  int32_t best = -1;
  for (const ColumnEntry& entry : columnEntries_) {
    if (!AboveTolerance(entry.value)) continue;
    if (best < 0 || keys_.KeyOf(entry.row) < keys_.KeyOf(best)) best = entry.row;
  }
  return best;
}

int32_t RowReduction::FirstColumnInRow(int32_t row, int32_t r) const {
  int32_t best = -1;
  const auto entries = Entries(row);
  // A column only ever leaves position r for a later one, so every column
  // not yet eliminated stands at its own index or later: once the entries,
  // sorted by column, reach the best position found, none behind them can
  // do better. A long row of a grid's elimination front is thus read only
  // up to its first few live columns.
  for (const SparseEntry& entry : entries) {
    if (entry.column >= columnCount_ || (best >= 0 && entry.column >= best)) break;
    const int32_t position = columnPosition_[entry.column];
    if (position <= r || !AboveTolerance(entry.value)) continue;
    if (best < 0 || position < best) best = position;
  }
  const std::vector<float>* defaults = DefaultsOf(row);
  if (defaults == nullptr) return best;
  for (std::size_t hub = 0; hub < hubs_.Count(); ++hub) {
    if (!AboveTolerance((*defaults)[hub])) continue;
    for (const int32_t column : hubs_.Columns(static_cast<int32_t>(hub))) {
      const int32_t position = columnPosition_[column];
      if (position <= r || hubs_.LiveHub(column) < 0 || (best >= 0 && position >= best)) continue;
      if (FindEntry(entries, column) == nullptr) best = position;
    }
  }
  return best;
}

bool RowReduction::SearchZeroRows() {
  if (!keys_.SendZeroRowsToEnd(pendingZeros_)) return false;
  pendingZeros_.clear();
  return true;
}

void RowReduction::Eliminate(int32_t pivotRow, int32_t r) {
  pivotBits_[static_cast<uint32_t>(pivotRow) / 64] |= uint64_t{1} << (pivotRow % 64);
  pivotRow_ = pivotRow;
  const float pivot = ValueAt(pivotRow, columnAt_[r]);
  int32_t heir = -1;
  if (AboveTolerance(pivot)) {
    // Only columns from r on take part; a row without residue has no other.
    pivotTail_.clear();
    const bool mayBeEarlier = state_[pivotRow].mayHoldResidue || passedWithoutPivot_;
    for (const SparseEntry& entry : Entries(pivotRow)) {
      if (entry.column >= columnCount_) break;
      if (!mayBeEarlier || columnPosition_[entry.column] >= r) pivotTail_.push_back(entry);
    }
    const std::vector<float>* defaults = DefaultsOf(pivotRow);
    pivotDefaults_.clear();
    if (defaults != nullptr) pivotDefaults_ = *defaults;
    // Every column of the tail lists the pivot row, or a row whose line
    // leads to it; a row with defaults of its own is left to the hub paths.
    for (const ColumnEntry& entry : columnEntries_) {
      if (entry.row == pivotRow) continue;
      const double factor = static_cast<double>(entry.value) / static_cast<double>(pivot);
      const auto stored = static_cast<float>(factor);
      if (stored != 0.0f) factors_.push_back(Factor{entry.row, r, stored});
      if (factor == 0.0) continue;
      if (pivotDefaults_.empty() && DefaultsOf(entry.row) == nullptr) {
        const bool inherits = heir < 0;
        if (inherits) heir = entry.row;
        UpdateRow(entry.row, factor, r, inherits);
      } else {
        UpdateRowWithHubs(entry.row, factor, r);
      }
    }
  }
  // Nothing reads a pivot row's entries again.
  ReleaseRow(pivotRow);
  state_[pivotRow].slotOrHeir = heir;
  hubs_.Forget(pivotRow);
}

SparseRow& RowReduction::OwnRow(int32_t row) {
  int32_t& slot = state_[row].slotOrHeir;
  if (slot < 0) slot = slots_.Take();
  slots_[slot].front = 0;
  return slots_[slot].buffer;
}

void RowReduction::ReleaseRow(int32_t row) {
  state_[row].owned = kOwned;
  int32_t& slot = state_[row].slotOrHeir;
  if (slot < 0) return;
  slots_.Give(slot);
  slot = -1;
}

void RowReduction::StoreRow(int32_t row, bool nonzero, uint8_t ownership) {
  SparseRow& stored = OwnRow(row);
  if (merged_.size() * 2 < stored.capacity() && stored.capacity() > RowSlots::kKeptCapacity) SparseRow().swap(stored);
  stored.assign(merged_.begin(), merged_.end());
  state_[row].owned = ownership;
  NoteIfZero(row, nonzero);
}

void RowReduction::NoteIfZero(int32_t row, bool nonzero) {
  if (nonzero || state_[row].isZero) return;
  state_[row].isZero = 1;
  pendingZeros_.push_back(row);
}

void RowReduction::UpdateRow(int32_t row, double factor, int32_t r, bool heir) {
  if (state_[row].owned == kOwnedClean) {
    UpdateRowInPlace(row, factor, r, heir);
    return;
  }
  const std::span<const SparseEntry> entries = Entries(row);
  // A row still read from the input, as most are at their first update,
  // is merged straight into a slot of its own; an owned row is merged aside
  // and copied back, as the merge reads it.
  const bool fromInput = state_[row].owned == kInput;
  // The heir takes over the pivot row's slot: it is about to hold most of
  // the pivot row's pattern, and the pivot row is never read again, so the
  // room is about the right size and still in the cache.
  if (fromInput && heir) state_[row].slotOrHeir = std::exchange(state_[pivotRow_].slotOrHeir, -1);
  SparseRow& merged = fromInput ? OwnRow(row) : merged_;
  // Room for every entry up front: the merge then writes by index, and the
  // long runs of pivot entries that the row lacks, the bulk of the work
  // when a row takes over a long pattern, become a loop without branches.
  merged.resize(entries.size() + pivotTail_.size());
  SparseEntry* const out = merged.data();
  std::size_t written = 0;
  bool nonzero = false;
  std::size_t a = 0;
  const std::size_t aEnd = entries.size();
  // Entries the pivot row does not touch, the long part of a row, are
  // copied as they are; from column r on a value within the tolerance still
  // becomes exactly 0.
  const auto keepUntouched = [&](const SparseEntry& entry) {
    const bool above = AboveTolerance(entry.value);
    if (!above && columnPosition_[entry.column] >= r) return;
    out[written++] = entry;
    nonzero = nonzero || above;
  };
  // The pivot tail stops before the columns past columnCount_, so no entry
  // of the row met within it lies beyond them.
  const std::span<const SparseEntry> tail = pivotTail_;
  std::size_t b = 0;
  while (b < tail.size()) {
    const int32_t next = a < aEnd ? entries[a].column : std::numeric_limits<int32_t>::max();
    const std::size_t runStart = written;
    for (; b < tail.size() && tail[b].column < next; ++b) {
      const UpdatedEntry updated = UpdateEntry(0.0f, factor, tail[b].value, 0.0f);
      out[written] = SparseEntry{tail[b].column, updated.value};
      written += updated.stored ? 1 : 0;
    }
    if (written > runStart) nonzero = true;
    if (!heir) {
      for (std::size_t k = runStart; k < written; ++k) columnRows_.Add(out[k].column, row);
    }
    if (b == tail.size()) break;
    if (tail[b].column > next) {
      keepUntouched(entries[a++]);
      continue;
    }
    const UpdatedEntry updated = UpdateEntry(entries[a++].value, factor, tail[b++].value, 0.0f);
    if (!updated.stored) continue;
    out[written++] = SparseEntry{next, updated.value};
    nonzero = true;
  }
  for (; a < aEnd && entries[a].column < columnCount_; ++a) keepUntouched(entries[a]);
  merged.resize(written);
  // Every entry of the row in the pivot column met the pivot's own, so one
  // held there now is a residue of the update.
  if (FindEntry(merged, columnAt_[r]) != nullptr) state_[row].mayHoldResidue = 1;
  if (!fromInput) {
    StoreRow(row, nonzero, kOwnedClean);
    return;
  }
  state_[row].owned = kOwnedClean;
  NoteIfZero(row, nonzero);
}

// UpdateRow for a clean row, edited in place: values change where they
// stand, and only entries that appear or cancel move others. A long row
// updated by many short pivot rows (the elimination front of a grid) thus
// costs about the pivot tail's length per update, not its own.
void RowReduction::UpdateRowInPlace(int32_t row, double factor, int32_t r, bool heir) {
  RowSlots::Slot& slot = slots_[state_[row].slotOrHeir];
  const std::span<SparseEntry> entries = slot.Entries();
  const int32_t pivotColumn = columnAt_[r];
  edits_.clear();
  bool nonzero = false;
  std::size_t a = 0;
  for (const SparseEntry& pivotEntry : pivotTail_) {
    const int32_t column = pivotEntry.column;
    a = SeekColumn(entries, a, column);
    if (a == entries.size() || column < entries[a].column) {
      const UpdatedEntry updated = UpdateEntry(0.0f, factor, pivotEntry.value, 0.0f);
      if (!updated.stored) continue;
      if (!heir) columnRows_.Add(column, row);
      edits_.push_back(RowEdit{a, true, SparseEntry{column, updated.value}});
    } else {
      const UpdatedEntry updated = UpdateEntry(entries[a].value, factor, pivotEntry.value, 0.0f);
      if (!updated.stored) {
        edits_.push_back(RowEdit{a++, false, SparseEntry{}});
        continue;
      }
      entries[a++].value = updated.value;
    }
    if (column == pivotColumn) state_[row].mayHoldResidue = 1;
    nonzero = true;
  }
  SpliceRow(slot.buffer, slot.front, edits_);
  // Only residues in columns before position r may lie within the
  // tolerance.
  if (!nonzero) {
    const auto updated = std::as_const(slot).Entries();
    nonzero = std::any_of(updated.begin(), updated.end(),
                          [](const SparseEntry& entry) { return AboveTolerance(entry.value); });
  }
  NoteIfZero(row, nonzero);
}

// As UpdateRow, where the pivot row or the updated row holds defaults. In a
// live hub column a missing entry reads as the row's default, and the result
// is stored only where it differs from the row's new default. The pivot
// column is eliminated by this step, so there only a residue is kept.
void RowReduction::UpdateRowWithHubs(int32_t row, double factor, int32_t r) {
  const std::vector<float>* found = DefaultsOf(row);
  const std::size_t hubs = hubs_.Count();
  bool defaultsKept = found != nullptr;
  for (std::size_t h = 0; h < hubs; ++h) {
    const float pivotDefault = pivotDefaults_.empty() ? 0.0f : pivotDefaults_[h];
    const float rowDefault = found != nullptr ? (*found)[h] : 0.0f;
    newDefaults_[h] = UpdateEntry(rowDefault, factor, pivotDefault, rowDefault).value;
    exceptions_[h] = 0;
    defaultsKept = defaultsKept && newDefaults_[h] == rowDefault;
  }
  // The pivot row without defaults changes no entry that its tail does not
  // name.
  if (pivotDefaults_.empty() && defaultsKept && state_[row].owned == kOwnedClean) {
    UpdateHubRowInPlace(row, factor, r, *found);
    return;
  }
  const std::span<const SparseEntry> entries = Entries(row);
  const int32_t pivotColumn = columnAt_[r];
  const std::vector<float> rowDefaults = found != nullptr ? *found : std::vector<float>(hubs, 0.0f);
  auto pivotDefault = [this](int32_t hub) { return pivotDefaults_.empty() ? 0.0f : pivotDefaults_[hub]; };

  merged_.clear();
  bool nonzero = false;
  bool pivotColumnSeen = false;
  // Stores the result for a column that one of the rows holds explicitly.
  auto store = [&](int32_t column, int32_t hub, float own, float pivotValue, bool newInRow) {
    if (column == pivotColumn) pivotColumnSeen = true;
    const UpdatedEntry updated =
        UpdateEntry(own, factor, pivotValue, ImplicitValue(newDefaults_, hub, column == pivotColumn));
    if (!updated.stored) return;
    const float value = updated.value;
    if (hub >= 0 && column != pivotColumn) ++exceptions_[hub];
    if (column == pivotColumn) state_[row].mayHoldResidue = 1;
    if (newInRow) columnRows_.Add(column, row);
    merged_.push_back(SparseEntry{column, value});
    nonzero = nonzero || value != 0.0f;
  };
  std::size_t a = 0;
  std::size_t b = 0;
  const std::size_t aEnd = entries.size();
  const std::size_t bEnd = pivotTail_.size();
  while (a < aEnd || b < bEnd) {
    if (b == bEnd || (a < aEnd && entries[a].column < pivotTail_[b].column)) {
      const SparseEntry& entry = entries[a++];
      if (entry.column >= columnCount_) continue;
      const int32_t hub = LiveHub(entry.column);
      if (hub >= 0) {
        store(entry.column, hub, entry.value, pivotDefault(hub), false);
        continue;
      }
      const bool above = AboveTolerance(entry.value);
      if (!above && columnPosition_[entry.column] >= r) continue;
      merged_.push_back(entry);
      nonzero = nonzero || above;
      continue;
    }
    const int32_t column = pivotTail_[b].column;
    const int32_t hub = LiveHub(column);
    if (a == aEnd || column < entries[a].column) {
      const float own = hub >= 0 ? rowDefaults[hub] : 0.0f;
      store(column, hub, own, pivotTail_[b].value, true);
    } else {
      store(column, hub, entries[a].value, pivotTail_[b].value, false);
      ++a;
    }
    ++b;
  }
  // Neither row holds the pivot column explicitly: both defaults meet there,
  // and what they leave is the new default itself.
  const int32_t pivotHub = LiveHub(pivotColumn);
  if (pivotHub >= 0 && !pivotColumnSeen && newDefaults_[pivotHub] != 0.0f) {
    auto at = std::lower_bound(merged_.begin(), merged_.end(), pivotColumn,
                               [](const SparseEntry& entry, int32_t wanted) { return entry.column < wanted; });
    merged_.insert(at, SparseEntry{pivotColumn, newDefaults_[pivotHub]});
    columnRows_.Add(pivotColumn, row);
    state_[row].mayHoldResidue = 1;
    nonzero = true;
  }

  for (std::size_t h = 0; h < hubs; ++h) {
    if (newDefaults_[h] == 0.0f) continue;
    const auto hub = static_cast<int32_t>(h);
    const int64_t liveAfter = hubs_.Live(hub) - (pivotHub == hub ? 1 : 0);
    if (liveAfter > exceptions_[h]) nonzero = true;
  }
  hubs_.SetDefaults(row, newDefaults_);
  StoreRow(row, nonzero, kOwnedClean);
}

// UpdateHubRowInPlace is UpdateRowWithHubs for a clean row whose defaults
// stay, edited in place as UpdateRowInPlace does: the row that carries the
// hub along the elimination front of a grid in a soup is met by a short
// pivot row at every step and would otherwise be copied whole each time.
void RowReduction::UpdateHubRowInPlace(int32_t row, double factor, int32_t r, const std::vector<float>& defaults) {
  RowSlots::Slot& slot = slots_[state_[row].slotOrHeir];
  const std::span<SparseEntry> entries = slot.Entries();
  const int32_t pivotColumn = columnAt_[r];
  edits_.clear();
  bool nonzero = false;
  std::size_t a = 0;
  for (const SparseEntry& pivotEntry : pivotTail_) {
    const int32_t column = pivotEntry.column;
    const int32_t hub = LiveHub(column);
    a = SeekColumn(entries, a, column);
    const bool held = a < entries.size() && entries[a].column == column;
    const float own = held ? entries[a].value : (hub >= 0 ? defaults[hub] : 0.0f);
    const UpdatedEntry updated =
        UpdateEntry(own, factor, pivotEntry.value, ImplicitValue(defaults, hub, column == pivotColumn));
    if (!updated.stored) {
      if (held) edits_.push_back(RowEdit{a++, false, SparseEntry{}});
      continue;
    }
    const float value = updated.value;
    if (column == pivotColumn) state_[row].mayHoldResidue = 1;
    nonzero = nonzero || value != 0.0f;
    if (held) {
      entries[a++].value = value;
      continue;
    }
    columnRows_.Add(column, row);
    edits_.push_back(RowEdit{a, true, SparseEntry{column, value}});
  }
  SpliceRow(slot.buffer, slot.front, edits_);
  NoteIfZero(row, nonzero || HubRowIsNonzero(row, pivotColumn));
}

// Whether the updated row holds a value above the tolerance, explicitly or
// by a nonzero default in a live column where it holds no exception. The
// pivot column counts as eliminated.
bool RowReduction::HubRowIsNonzero(int32_t row, int32_t pivotColumn) {
  const std::vector<float>& defaults = *DefaultsOf(row);
  const std::span<const SparseEntry> entries = Entries(row);
  const int32_t pivotHub = LiveHub(pivotColumn);
  const auto liveAfter = [&](std::size_t h) {
    const auto hub = static_cast<int32_t>(h);
    return hubs_.Live(hub) - (pivotHub == hub ? 1 : 0);
  };
  // A hub with more live columns than the row has entries shows its default
  // in one of them at least.
  for (std::size_t h = 0; h < defaults.size(); ++h) {
    if (defaults[h] != 0.0f && liveAfter(h) > static_cast<int64_t>(entries.size())) return true;
  }
  std::fill(exceptions_.begin(), exceptions_.end(), 0);
  for (const SparseEntry& entry : entries) {
    if (AboveTolerance(entry.value)) return true;
    const int32_t hub = LiveHub(entry.column);
    if (hub >= 0 && entry.column != pivotColumn) ++exceptions_[hub];
  }
  for (std::size_t h = 0; h < defaults.size(); ++h) {
    if (defaults[h] != 0.0f && liveAfter(h) > exceptions_[h]) return true;
  }
  return false;
}

void RowReduction::SwapColumns(int32_t positionA, int32_t positionB) {
  std::swap(columnAt_[positionA], columnAt_[positionB]);
  columnPosition_[columnAt_[positionA]] = positionA;
  columnPosition_[columnAt_[positionB]] = positionB;
}

// The working structures go before the result is allocated, so that the
// two never add up at the peak; the key arrays become the row order and its
// inverse.
void RowReduction::ReleaseWorkingMemory() {
  const auto release = [](auto& vector) { std::remove_reference_t<decltype(vector)>().swap(vector); };
  slots_.Release();
  release(edits_);
  release(state_);
  release(pivotBits_);
  release(columnPosition_);
  release(pendingZeros_);
  release(columnEntries_);
  release(collectedRows_);
  release(pivotTail_);
  release(merged_);
  release(pivotDefaults_);
  release(newDefaults_);
  release(exceptions_);
  columnRows_ = ColumnLists({});
  keys_.ReleaseCounts();
  hubs_ = HubColumns(0);
}

RowReductionResult RowReduction::Finish(int32_t rank) {
  ReleaseWorkingMemory();
  RowReductionResult result;
  result.rank = rank;
  RowKeys::Order order = keys_.TakeOrder();
  const std::vector<int32_t>& positionOf = order.positionOf;

  // Each row's entries fill from its end: first the unit diagonal, then the
  // factors from the latest step back, so each row comes out sorted by
  // column and start[p] ends as the row's first entry.
  std::vector<int64_t>& start = result.factorStart;
  start.assign(static_cast<std::size_t>(rowCount_) + 1, 0);
  for (const Factor& factor : factors_) ++start[positionOf[factor.row]];
  int64_t total = 0;
  for (int32_t position = 0; position < rowCount_; ++position) {
    total += start[position] + 1;
    start[position] = total;
  }
  start[rowCount_] = total;
  std::vector<SparseEntry>& entries = result.factorEntries;
  entries.resize(static_cast<std::size_t>(total));
  for (int32_t position = 0; position < rowCount_; ++position) entries[--start[position]] = SparseEntry{position, 1.0f};
  while (!factors_.empty()) {
    const Factor& factor = factors_.back();
    entries[--start[positionOf[factor.row]]] = SparseEntry{factor.step, factor.value};
    factors_.pop_back();
  }
  result.rowOrder = std::move(order.rowAt);
  result.columnOrder = std::move(columnAt_);
  return result;
}

}  // namespace

RowReductionResult ReduceRows(const SparseMatrix& matrix, const std::vector<int32_t>& rows, int32_t columnCount,
                              int32_t hubThreshold) {
  return RowReduction(matrix, rows, columnCount, hubThreshold).Run();
}

}  // namespace plexa
