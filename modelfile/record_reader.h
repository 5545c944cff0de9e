#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/inline_string.h"
#include "modelfile/line_reader.h"
#include "modelfile/read_cursor.h"

namespace plexa {

// The walk of one record reader over its lines. It starts at a copy of the
// caller's cursor; each Value, Scan or Skip consumes one line. Any of them
// returning false means the record failed: return FailedAt(), and the
// caller's cursor stays where it was. After the last line, Finish stores the
// position back into the caller's cursor and returns 0.
//
//   RecordReader lines(cursor);
//   if (!lines.Value(name) || !lines.Scan("Volume=%lf\n", volume)) return lines.FailedAt();
//   return lines.Finish(cursor);
class RecordReader {
 public:
  explicit RecordReader(const ReadCursor& start) : position_(start.text), line_(start.line), context_(start.context) {}

  // LineValue of the current line, then the next line.
  bool Value(std::string& value) { return LineValue(position_, value) && Advance(); }
  // The same without a copy; value views the text.
  bool Value(std::string_view& value) { return LineValueView(position_, value) && Advance(); }
  // Into a record's name, copied once from the text.
  bool Value(InlineString& value) {
    std::string_view text;
    if (!Value(text)) return false;
    value = text;
    return true;
  }

  // Scans the current line, expecting one stored value per argument (the
  // CheckFields messages name this line), then moves to the next line.
  template <typename... Values>
  bool Scan(std::string_view pattern, Values&... values) {
    const int count = ScanLine(position_, pattern, values...);
    constexpr int expected = static_cast<int>(sizeof...(Values));
    // CheckFields only for the messages: a line read in full needs no call.
    return (count == expected || CheckFields(count, expected, line_, Messages()) == 0) && Advance();
  }

  // The sink of the read, for the messages of the record being read.
  MessageSink& Messages() const {
    PLEXA_CHECK(context_ != nullptr, "a cursor that reads records carries the context of the read");
    return context_->messages;
  }

  // Moves to the next line without reading the current one.
  bool Skip() { return Advance(); }

  // The current line up to its first CR or LF.
  std::string_view Text() const { return LineView(position_); }

  const char* Position() const { return position_; }
  int32_t Line() const { return line_; }
  // True at the empty remainder after the last line.
  bool AtEnd() const { return *position_ == '\0'; }

  ReadResult FailedAt() const { return line_; }

  // Passes the walk to a sub-record reader and continues after it.
  ReadCursor Cursor() const { return {position_, line_, context_}; }
  void Resume(const ReadCursor& cursor) {
    position_ = cursor.text;
    line_ = cursor.line;
  }

  ReadResult Finish(ReadCursor& cursor) const {
    cursor = Cursor();
    return 0;
  }

 private:
  bool Advance() {
    const char* next = NextLine(position_);
    if (next == nullptr) return false;
    position_ = next;
    ++line_;
    return true;
  }

  const char* position_;
  int32_t line_;
  const ModelContext* context_;
};

}  // namespace plexa
