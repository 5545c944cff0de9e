#pragma once

#include "model/message_sink.h"
#include "modelfile/read_cursor.h"

namespace plexa {

// Shows "Error in line %d" for a failure on one of the document's own lines
// (not inside a record) and returns the line.
ReadResult ErrorInLine(ReadResult line, MessageSink& messages);

}  // namespace plexa
