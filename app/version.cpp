/*
 * Splits a dotted version text into three numbers and keeps the program's own result after the
 * first call.
 */
#include "app/version.h"

#include <charconv>

namespace plexa {

VersionNumbers ParseVersion(std::string_view text) {
  int major = 0;
  int fraction = 0;
  const char* end = text.data() + text.size();
  auto [afterMajor, majorError] = std::from_chars(text.data(), end, major);
  if (majorError != std::errc() || afterMajor == end || *afterMajor != '.') return {};
  auto [afterFraction, fractionError] = std::from_chars(afterMajor + 1, end, fraction);
  if (fractionError != std::errc()) return {};
  // The fraction's last three digits form the release, so "3.7" gives minor 0 and release 7.
  return {major, fraction / 1000, fraction % 1000};
}

const VersionNumbers& ProgramVersion() {
  static const VersionNumbers version = ParseVersion(kVersionText);
  return version;
}

}  // namespace plexa
