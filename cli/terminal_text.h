#pragma once

#include <string>
#include <string_view>

namespace plexa::cli {

// Text from a model file shown on a terminal: control characters would
// move the cursor, change colours or retitle the window, so they are shown
// as C escapes instead (\n, \t, \r, \x1b, ...). That covers the C0 controls
// (bytes 0x00 to 0x1f), DEL (0x7f) and the C1 controls in UTF-8 (0xc2 0x80
// to 0xc2 0x9f, shown as \xc2\x9b); every other byte passes unchanged.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace plexa::cli
