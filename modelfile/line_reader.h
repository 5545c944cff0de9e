#pragma once

// The line reader shared by every section reader of the model file.
//
// The whole file is read into one text buffer (MakeTextBuffer), which always
// ends with an LF followed by the terminating NUL, so the last line ends with
// an LF whatever the file ends with. Readers scan this buffer in place and
// never modify it; a NUL byte anywhere counts as the end of the text.
//
// A line runs from its first character up to and including the next LF. For
// values a line ends at its first CR or LF, so CR LF files read like LF files.
//
// A record reader copies the caller's ReadCursor, takes one value per line in
// the order of its grammar (LineValue for text, ScanLine + CheckFields for
// numbers), moves on with NextLine, and on success stores the cursor back
// (now on the line after the record) and returns 0. On failure it returns the
// local line number and leaves the caller's cursor alone. RecordReader
// (record_reader.h) packages that pattern.

#include <cstdint>
#include <string>
#include <string_view>

#include "modelfile/field_scan.h"
#include "modelfile/read_cursor.h"

namespace plexa {

// The bytes of a file as the readers expect them: unchanged (CR characters
// stay) and followed by one added LF; std::string supplies the final NUL.
std::string MakeTextBuffer(std::string_view fileBytes);

// The position just after the first LF at or after position, or nullptr when
// no LF follows. From the last line this gives the empty remainder at the end
// of the buffer (a position at the NUL); from there it gives nullptr.
const char* NextLine(const char* position);

// Takes the characters after the first '=' of the line, up to the first CR or
// LF (possibly none). Fails, leaving value alone, when the line has no '='.
// The key before the '=' is not compared.
bool LineValue(const char* position, std::string& value);

// As LineValue, without copying: value views the text.
bool LineValueView(const char* position, std::string_view& value);

// The characters from position up to the first CR or LF.
void LineText(const char* position, std::string& text);

// The line from position up to its first CR or LF, without copying.
std::string_view LineView(const char* position);

// Returns 0 when count equals expected. Otherwise shows "Unexpected end of
// file at line %d" (count -1, returns 1) or "Failed to read one or more fields
// at line %d" (returns 2) as a warning.
int CheckFields(int count, int expected, int32_t line, MessageSink& messages);

}  // namespace plexa
