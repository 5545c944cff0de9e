#pragma once

#include <cstdint>

namespace plexa {

// Where a record reader stands in the text buffer of a model file: the first
// character of the current line and that line's 1-based number (the Version
// line is line 1; headings and comment lines count too).
struct ReadCursor {
  const char* text = nullptr;
  int32_t line = 1;
};

// What every record reader returns: 0 for success, otherwise the number of
// the line at which it stopped (always 1 or more). Callers test only for 0.
using ReadResult = int32_t;

}  // namespace plexa
