/*
 * Checks how the program's version number is split into three parts and that joining them gives
 * the version it writes to files.
 */
#include "app/version.h"

#include <gtest/gtest.h>

#include "modelfile/file_versions.h"

namespace plexa {
namespace {

TEST(VersionTest, SplitsTheFractionIntoMinorAndRelease) {
  const VersionNumbers version = ProgramVersion();
  EXPECT_EQ(version.major, 3);
  EXPECT_EQ(version.minor, 21);
  // In 3.21301 the first two decimals are the minor number and the last three the release.
  EXPECT_EQ(version.release, 301);
}

TEST(VersionTest, ProgramWritesTheFileVersionOfItsOwnNumber) {
  const VersionNumbers version = ProgramVersion();
  // 3 x 100000 + 21 x 1000 + 301 = 321301.
  EXPECT_EQ(version.major * 100000 + version.minor * 1000 + version.release, kProgramFileVersion);
}

TEST(VersionTest, TextThatDoesNotParseGivesZeros) {
  const VersionNumbers version = ParseVersion("three");
  EXPECT_EQ(version.major, 0);
  EXPECT_EQ(version.minor, 0);
  EXPECT_EQ(version.release, 0);
}

}  // namespace
}  // namespace plexa
