#pragma once

#include <cstdint>
#include <functional>

namespace plexa {

class OutputBuffer;

// Formats the records first to end-1 into out. Called from two threads at
// once, for different ranges, so it may only read shared data.
using RecordRangeWriter = std::function<void(OutputBuffer& out, int64_t first, int64_t end)>;

// Writes records 0 to count-1 through writeRange, formatting blocks of them
// on two threads and handing the blocks to out in their order: the bytes are
// those of one loop over the records. Formatting is most of the time of a
// save, and the records do not depend on each other. A failed write stops
// the formatting; an exception from either thread reaches the caller.
void WriteRecordsConcurrently(OutputBuffer& out, int64_t count, const RecordRangeWriter& writeRange);

}  // namespace plexa
