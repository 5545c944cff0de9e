/*
 * Makes control characters visible as escapes, so that text from a file cannot move the cursor or
 * recolour a terminal.
 */
#include "cli/terminal_text.h"

#include <fmt/format.h>

namespace plexa::cli {
namespace {

// Bytes from 0x80 up are not counted, so that UTF-8 letters pass through unchanged.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// The controls U+0080 to U+009F take two bytes in UTF-8, c2 and then 80 to 9f. The length is
// tested before the second byte is read.
bool IsC1Control(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += fmt::format("\\x{:02x}", byte);
  }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsC1Control(text, i)) {
      AppendEscape(out, byte);
      // Moves past the second byte too, so U+009B comes out once, as \xc2\x9b.
      AppendEscape(out, static_cast<unsigned char>(text[++i]));
    } else if (IsControl(byte)) {
      AppendEscape(out, byte);
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace plexa::cli
