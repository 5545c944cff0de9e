/*
 * Checks how a metabolite name is split into a base name and the unit its suffix denotes: a grid
 * cell, a numbered soup copy, the external unit or none. One test parses literal names, including
 * malformed ones, and the other parses what CellSuffix and SoupSuffix produce, so that writer and
 * parser cannot drift apart.
 */
#include "model/unit_names.h"

#include <gtest/gtest.h>

#include <string>

namespace plexa {
namespace {

TEST(UnitNamesTest, ReadsTheSuffixesTheExtensionGives) {
  using Kind = UnitOfName::Kind;
  struct Case {
    const char* name;
    Kind kind;
    int32_t row, column, index;
    const char* base;
  };
  // A malformed suffix is not an error: the whole name becomes the base and the numbers stay 0.
  // That covers an empty base, a zero, a leading zero, a third number and a value beyond int32_t.
  const Case cases[] = {
      {"Glc_3,14", Kind::Cell, 3, 14, 0, "Glc"},
      {"A_B_1,1", Kind::Cell, 1, 1, 0, "A_B"},
      {"ATP_12", Kind::Soup, 0, 0, 12, "ATP"},
      {"ATP_ext", Kind::External, 0, 0, 0, "ATP"},
      {"ATP", Kind::None, 0, 0, 0, "ATP"},
      {"_1", Kind::None, 0, 0, 0, "_1"},
      {"A_0", Kind::None, 0, 0, 0, "A_0"},
      {"A_01", Kind::None, 0, 0, 0, "A_01"},
      {"A_1,", Kind::None, 0, 0, 0, "A_1,"},
      {"A_1,2,3", Kind::None, 0, 0, 0, "A_1,2,3"},
      {"A_x", Kind::None, 0, 0, 0, "A_x"},
      {"A_99999999999", Kind::None, 0, 0, 0, "A_99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UnitOfName unit = ParseUnitName(c.name);
    EXPECT_EQ(unit.kind, c.kind);
    EXPECT_EQ(unit.row, c.row);
    EXPECT_EQ(unit.column, c.column);
    EXPECT_EQ(unit.index, c.index);
    EXPECT_EQ(unit.baseName, c.base);
  }
  // Keys tell units apart, whatever the base name.
  EXPECT_EQ(ParseUnitName("A_2,3").Key(), ParseUnitName("B_2,3").Key());
  EXPECT_NE(ParseUnitName("A_2,3").Key(), ParseUnitName("A_3,2").Key());
  EXPECT_NE(ParseUnitName("A_2").Key(), ParseUnitName("A_2,0").Key());
  EXPECT_NE(ParseUnitName("A_1").Key(), ParseUnitName("A_ext").Key());
}

// The extension names its copies with these suffixes, so every unit it can
// build must read back as itself, from the corners of the largest grid and
// soup on.
TEST(UnitNamesTest, ReadsBackEverySuffixItFormats) {
  using Kind = UnitOfName::Kind;
  struct Case {
    std::string suffix;
    Kind kind;
    int32_t row, column, index;
  };
  // CellSuffix takes positions from 0 but names count from 1, so (2, 13) reads back as row 3,
  // column 14. SoupSuffix(0) stands for the external unit.
  const Case cases[] = {
      {CellSuffix(0, 0), Kind::Cell, 1, 1, 0},
      {CellSuffix(2, 13), Kind::Cell, 3, 14, 0},
      {CellSuffix(1023, 1023), Kind::Cell, 1024, 1024, 0},
      {SoupSuffix(0), Kind::External, 0, 0, 0},
      {SoupSuffix(1), Kind::Soup, 0, 0, 1},
      {SoupSuffix(16385), Kind::Soup, 0, 0, 16385},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    // The underscore inside the base checks that only the last one starts the suffix.
    const std::string name = "A_B" + c.suffix;
    const UnitOfName unit = ParseUnitName(name);
    EXPECT_EQ(unit.kind, c.kind);
    EXPECT_EQ(unit.row, c.row);
    EXPECT_EQ(unit.column, c.column);
    EXPECT_EQ(unit.index, c.index);
    EXPECT_EQ(unit.baseName, "A_B");
  }
}

}  // namespace
}  // namespace plexa
