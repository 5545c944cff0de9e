#pragma once

#include <cstdint>

#include "model/check.h"
#include "model/model_context.h"

namespace plexa {

// Where a record reader stands in the text buffer of a model file: the first
// character of the current line and that line's 1-based number (the Version
// line is line 1; headings and comment lines count too). The context travels
// with the cursor, so each record reader reaches the sink, the kinetic types
// and the defaults of this read without a parameter of its own for each.
struct ReadCursor {
  const char* text = nullptr;
  int32_t line = 1;
  const ModelContext* context = nullptr;
};

// The context of a cursor that reads records; a reader given none is a bug
// of its caller.
inline const ModelContext& ContextOf(const ReadCursor& cursor) {
  PLEXA_CHECK(cursor.context != nullptr, "a cursor that reads records carries the context of the read");
  return *cursor.context;
}

// What every record reader returns: 0 for success, otherwise the number of
// the line at which it stopped (always 1 or more). Callers test only for 0.
// It is the cheap form of a failure for millions of records, and stays
// inside this folder: ModelDocument's loads turn it into a Status.
using ReadResult = int32_t;

}  // namespace plexa
