#pragma once

#include <string>

namespace plexa {

// A reference to one quantity of the model, named by up to two texts.
struct OutputItem {
  std::string title;
  // Kind of quantity, 1 to 13; 0 for none.
  int type = 0;
  // Stored for types 1 to 13.
  std::string iName;
  // Stored for types 6, 7, 8, 9 and 11 only.
  std::string jName;

  // Whether the file record carries the I and the J line.
  static bool HasIName(int type) { return type >= 1 && type <= 13; }
  static bool HasJName(int type) { return type == 6 || type == 7 || type == 8 || type == 9 || type == 11; }

  bool operator==(const OutputItem&) const = default;
};

}  // namespace plexa
