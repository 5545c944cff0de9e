/*
 * Makes a name fit for the file: FileSafeName turns ASCII control characters into spaces, keeps
 * valid UTF-8 sequences whole and puts '?' for other bytes, relying on SequenceLength to tell the
 * two apart.
 */
#include "sbml/name_text.h"

namespace plexa::sbml {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  unsigned code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
  return code >= minimum && code <= 0x10FFFF && !surrogate ? length : 0;
}

}  // namespace

std::string FileSafeName(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const auto c = static_cast<unsigned char>(name[at]);
    if (c < 0x80) {
      safe += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(name, at);
    if (length == 0) {
      safe += '?';
      // Only one byte is skipped, so a valid character right after a broken one survives.
      ++at;
      continue;
    }
    safe.append(name.substr(at, length));
    at += length;
  }
  return safe;
}

}  // namespace plexa::sbml
