#pragma once

#include <string_view>

namespace plexa {

// The program's version as "major.minor release" digits: the text "3.21301"
// reads as major 3 and the fraction 21301, which splits into minor 21 and
// release 301. The model-file writer stores it in its Version line.
struct VersionNumbers {
  int major = 0;
  int minor = 0;
  int release = 0;
};

inline constexpr std::string_view kVersionText = "3.21301";

// Parses a text of the form "%d.%d"; a text that does not parse gives zeros.
VersionNumbers ParseVersion(std::string_view text);

// The version of this program, derived from kVersionText.
const VersionNumbers& ProgramVersion();

}  // namespace plexa
