/*
 * Checks how values from a defaults file are laid over the built-in ones. Each test writes its
 * file, if it needs one, before calling Read, which finds it through the environment variable the
 * fixture sets. The common rule is that a missing or unusable entry leaves its own default in
 * place and does not disturb the others.
 */
#include "app/defaults_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace plexa {
namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder and writes the
// defaults file there on request.
class RegistryDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

  // The folders below the temporary one must match what DefaultsFilePath builds, or Read would see
  // no file and return only built-in values.
  void WriteDefaults(const std::string& text) {
    const auto file = folder_ / "orvane-labs" / "zymra" / "defaults.ini";
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // Read opens the file.
    std::ofstream(file) << text;
  }

  RegistryDefaults Read() {
    RegistryDefaults defaults;
    defaults.endTime = -1;  // Read must start from the built-in values
    ReadDefaultsFile(DefaultsFilePath(), defaults);
    return defaults;
  }

  testing::TemporaryFolder folder_{"plexa-defaults-"};
};

TEST_F(RegistryDefaultsTest, MissingFileGivesTheBuiltInValues) {
  const RegistryDefaults defaults = Read();
  EXPECT_EQ(defaults.endTime, 10);
  EXPECT_EQ(defaults.points, 50);
  EXPECT_EQ(defaults.relativeTolerance, 1e-6);
  EXPECT_EQ(defaults.absoluteTolerance, 1e-12);
  EXPECT_EQ(defaults.timeUnit, "s");
  EXPECT_EQ(defaults.concentrationUnit, "mM");
  EXPECT_EQ(defaults.volumeUnit, "ml");
  EXPECT_EQ(defaults.separator, 32);
  EXPECT_EQ(defaults.mca, 1);
}

// The key is one that counts under [Default]; a reader that ignored section names would return 99
// here.
TEST_F(RegistryDefaultsTest, FileWithoutTheSectionGivesTheBuiltInValues) {
  WriteDefaults("[Other]\nEnd time=99\n");
  EXPECT_EQ(Read().endTime, 10);
}

TEST_F(RegistryDefaultsTest, EachValueIsReadOnItsOwn) {
  WriteDefaults("[Default]\nVolume unit=l\n");
  const RegistryDefaults defaults = Read();
  EXPECT_EQ(defaults.volumeUnit, "l");
  EXPECT_EQ(defaults.endTime, 10);
  EXPECT_EQ(defaults.timeUnit, "s");
}

// Mixes good and bad entries in one file: "abc" leaves Points at 50, while "2.5e3" further down is
// still read as 2500.
TEST_F(RegistryDefaultsTest, NumbersParseWithTheirFormatOrLeaveTheDefault) {
  WriteDefaults(
      "[Default]\n"
      "Points=abc\n"
      "Newton limit=100\n"
      "End time=2.5e3\n"
      "Concentrations=0.25\n"
      "Absolute tolerance=oops\n"
      "Separator=9\n"
      "Time Zero=0\n");
  const RegistryDefaults defaults = Read();
  EXPECT_EQ(defaults.points, 50);
  EXPECT_EQ(defaults.newtonLimit, 100);
  EXPECT_EQ(defaults.endTime, 2500);
  EXPECT_EQ(defaults.concentration, 0.25);
  EXPECT_EQ(defaults.absoluteTolerance, 1e-12);
  EXPECT_EQ(static_cast<char>(defaults.separator & 0xff), '\t');
  EXPECT_EQ(defaults.timeZero, 0);
}

// The two texts sit on either side of the limit: 15 characters are refused, 14 are kept whole.
TEST_F(RegistryDefaultsTest, UnitsOfFifteenCharactersOrMoreLeaveTheDefault) {
  WriteDefaults(
      "[Default]\n"
      "Time unit=fifteen_chars__\n"
      "Concentration unit=fourteen_chars\n");
  const RegistryDefaults defaults = Read();
  EXPECT_EQ(defaults.timeUnit, "s");
  EXPECT_EQ(defaults.concentrationUnit, "fourteen_chars");
}

TEST_F(RegistryDefaultsTest, NumbersIgnoreTheProcessLocale) {
  WriteDefaults("[Default]\nEnd time=1.5\n");
  // A desktop toolkit may switch LC_NUMERIC to a locale with a decimal comma.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  const RegistryDefaults defaults = Read();
  // The locale belongs to the whole process, so it is put back before the check and cannot leak
  // into later tests. A parser that followed the decimal comma would stop at the point and read 1.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(defaults.endTime, 1.5);
}

}  // namespace
}  // namespace plexa
