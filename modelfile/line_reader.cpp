/*
 * Finds lines and values in a NUL-terminated text by walking pointers, without changing it.
 * LineValue and LineText copy what the view functions find, while CheckFields turns a scan's field
 * count into a result code and a warning.
 */
#include "modelfile/line_reader.h"

#include <cstring>

#include <fmt/format.h>

#include "model/message_sink.h"

namespace plexa {
namespace {

// Counting NUL as an end is what stops LineView at the end of the text.
bool EndsValue(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

std::string MakeTextBuffer(std::string_view fileBytes) {
  std::string buffer;
  buffer.reserve(fileBytes.size() + 1);
  buffer.append(fileBytes);
  buffer.push_back('\n');
  return buffer;
}

const char* NextLine(const char* position) {
  const char* lineFeed = std::strchr(position, '\n');
  return lineFeed == nullptr ? nullptr : lineFeed + 1;
}

bool LineValue(const char* position, std::string& value) {
  std::string_view view;
  if (!LineValueView(position, view)) return false;
  value.assign(view);
  return true;
}

bool LineValueView(const char* position, std::string_view& value) {
  // Stopping at LF keeps a line without '=' from taking the value of the next one. Only the first
  // '=' splits, so "Name=a=b" gives "a=b".
  const char* equals = position;
  while (*equals != '=' && *equals != '\n' && *equals != '\0') ++equals;
  if (*equals != '=') return false;
  value = LineView(equals + 1);
  return true;
}

void LineText(const char* position, std::string& text) { text.assign(LineView(position)); }

std::string_view LineView(const char* position) {
  const char* end = position;
  while (!EndsValue(*end)) ++end;
  return {position, static_cast<std::size_t>(end - position)};
}

int CheckFields(int count, int expected, int32_t line, MessageSink& messages) {
  if (count == expected) return 0;
  if (count == -1) {
    messages.Show(Severity::Warning, fmt::format("Unexpected end of file at line {}", line));
    return 1;
  }
  messages.Show(Severity::Warning, fmt::format("Failed to read one or more fields at line {}", line));
  return 2;
}

}  // namespace plexa
