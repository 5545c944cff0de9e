/*
 * Holds ScanLine to the behaviour of sscanf for the conversions it supports. Wherever C defines
 * the result, the same input goes through both, and the return counts and stored values are
 * compared. Where C leaves the result open, tables state the chosen outcome instead, and death
 * tests cover calls that break the precondition on patterns and targets.
 */
#include "modelfile/field_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace plexa {
namespace {

// Compares the bits, so that 0.0 and -0.0 count as different, which == would miss.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each input is scanned by the C library and by ScanLine; the counts and
// the stored values must agree wherever C defines the result.
TEST(FieldScanTest, AgreesWithTheCLibrary) {
  const char* integerInputs[] = {
      "Points=50\n",   "Points=-7\n",     "Points=+7\n",  "Points= \t 42\n", "points=50\n",  "Points=x\n",
      "Points=50 x\n", "Points\n",        "",             "Poi",             "Points=-\n",   "Points=0x1A\n",
      "Points=12.5\n", "Points=\r\n",     "Points=\n",    "Points=\v\f9\n",  "Points= - 1\n", "Points=007\n",
      "Points=2147483647\n", "Points=-2147483648\n",
  };
  for (const char* input : integerInputs) {
    // Both targets start at the same odd value, so a scan that fails must leave its target alone:
    // after \"Points=x\" both still hold 11.
    int32_t ours = 11;
    int theirs = 11;
    EXPECT_EQ(ScanLine(input, "Points=%d\n", ours), std::sscanf(input, "Points=%d\n", &theirs)) << input;
    EXPECT_EQ(ours, theirs) << input;

    std::string shortInput = input;
    // Reuses the inputs for the 16-bit field by swapping the keyword. Inputs such as \"points=50\"
    // and \"Poi\" stay as they are and fail on the literal text.
    if (shortInput.starts_with("Points")) shortInput.replace(0, 6, "Type");
    // The two int32_t limits do not fit a short, and C leaves that conversion undefined, so there
    // is nothing to compare with.
    if (shortInput.find("214748364") != std::string::npos) continue;
    int16_t ourShort = 11;
    short theirShort = 11;
    EXPECT_EQ(ScanLine(shortInput.c_str(), "Type=%hd\n", ourShort),
              std::sscanf(shortInput.c_str(), "Type=%hd\n", &theirShort))
        << shortInput;
    EXPECT_EQ(ourShort, theirShort) << shortInput;

    uint32_t ourUnsigned = 11;
    unsigned theirUnsigned = 11;
    EXPECT_EQ(ScanLine(input, "Points=%u\n", ourUnsigned), std::sscanf(input, "Points=%u\n", &theirUnsigned))
        << input;
    EXPECT_EQ(ourUnsigned, theirUnsigned) << input;
  }

  const char* doubleInputs[] = {
      "V=2.5\n",   "V=1e3\n",    "V=-1.5e-3\n", "V=+.5\n",      "V=inf\n",       "V=-INF\n",   "V=nan\n",
      "V=infinity\n", "V=0x1p3\n", "V=-0x1.8p1\n", "V=1e400\n", "V=-1e400\n", "V=1e-400\n", "V=4.9e-324\n",
      "V=.\n",     "V=-\n",      "V=1.\n",      "V=  3\n",      "V=1,5\n",       "V=1.5x\n",   "V=\n",
      "V=0.1000000000000000055511151231257827\n", "V=123456789012345678901234567890\n", "v=1\n", "V=E5\n",
      // Spellings where a prefix is a number but the whole is none: scanf
      // has already taken the characters and fails.
      "V=0x\n",   "V=-0X\n",    "V=0xg\n",     "V=0x.\n",      "V=0x.8\n",      "V=0x1p\n",   "V=0x1P+\n",
      "V=0x1p-2\n", "V=1e\n",   "V=1e+\n",     "V=1E-x\n",     "V=2.5e\n",      "V=in\n",     "V=infin\n",
      "V=infinit\n", "V=INFINITY\n", "V=infx\n", "V=na\n",     "V=NaN\n",       "V=nanx\n",   "V=nan(12)\n",
      "V=nan()\n", "V=-nan\n",
  };
  // For input, C treats the three conversions alike, so each must accept every spelling above,
  // hexadecimal included.
  for (const char* pattern : {"V=%lf\n", "V=%le\n", "V=%lg\n"}) {
    for (const char* input : doubleInputs) {
      double ours = 11;
      double theirs = 11;
      EXPECT_EQ(ScanLine(input, pattern, ours), std::sscanf(input, pattern, &theirs)) << input;
      // A NaN may differ in its bits between the two scans, so two NaNs count as equal; a value
      // that is unequal to itself is a NaN.
      EXPECT_TRUE(SameDouble(ours, theirs) || (ours != ours && theirs != theirs)) << input << ours << " " << theirs;
    }
  }
}

TEST(FieldScanTest, MultiFieldAndSkippedConversions) {
  struct Case {
    const char* input;
    int count;
    int32_t first;
    int32_t second;
  };
  // Blanks are skipped before a number but not before the literal comma: \"78, 1\" gives two
  // fields, \"78 ,1\" only one. The count is -1 when the input ends before the first conversion,
  // and fields not reached keep their 0.
  const Case nodeCases[] = {
      {"Node=37,64\n", 2, 37, 64}, {"Node=-1,40\n", 2, -1, 40}, {"Node=78\n", 1, 78, 0},
      {"Node=78 ,1\n", 1, 78, 0},  {"Node=78, 1\n", 2, 78, 1},  {"Node=\n", -1, 0, 0},
  };
  for (const Case& c : nodeCases) {
    int32_t kind = 0;
    int32_t subtype = 0;
    EXPECT_EQ(ScanLine(c.input, "Node=%d,%d\n", kind, subtype), c.count) << c.input;
    EXPECT_EQ(kind, c.first) << c.input;
    EXPECT_EQ(subtype, c.second) << c.input;
  }

  int32_t index = -5;
  // The starred conversion reads 17 and drops it, without a target and without adding to the
  // count.
  EXPECT_EQ(ScanLine("Subs17=4\n", "Subs%*d=%d\n", index), 1);
  EXPECT_EQ(index, 4);
  // The skipped number is still required: with none before the equals sign the scan stops at 0 and
  // index is not written.
  EXPECT_EQ(ScanLine("Subs=4\n", "Subs%*d=%d\n", index), 0);
  double parameter = 0;
  EXPECT_EQ(ScanLine("Param3=0.25\n", "Param%*d=%lf\n", parameter), 1);
  EXPECT_EQ(parameter, 0.25);
}

// Where C leaves the result open or undefined, the scan stays on its line
// and refuses integers that do not fit.
TEST(FieldScanTest, ChosenBehaviourWhereCLeavesItOpen) {
  struct Case {
    const char* input;
    const char* pattern;
    int count;
  };
  // sscanf would skip the line break in \"Points=\\n5\" and take 5 from the next line; here the
  // field counts as missing. The result is 0 if text follows that break and -1 if the input ends
  // there. The integers lie just outside their type, such as 32768 for %hd, or far beyond it.
  const Case cases[] = {
      {"Points=\n5\n", "Points=%d\n", 0},         {"Points=\n\n", "Points=%d\n", 0},
      {"Points=\n", "Points=%d\n", -1},           {"Points=2147483648\n", "Points=%d\n", 0},
      {"Points=-2147483649\n", "Points=%d\n", 0}, {"Points=99999999999999999999\n", "Points=%d\n", 0},
      {"Type=32768\n", "Type=%hd\n", 0},          {"Type=-32769\n", "Type=%hd\n", 0},
      {"Lines=4294967296\n", "Lines=%u\n", 0},    {"V=\n1.5\n", "V=%lf\n", 0},
  };
  for (const Case& c : cases) {
    int32_t i = 0;
    int16_t h = 0;
    uint32_t u = 0;
    double d = 0;
    const std::string pattern = c.pattern;
    int count = 0;
    // The target's type must match the conversion, so the pattern decides which variable is
    // passed; %d is what remains.
    if (pattern.find("%hd") != std::string::npos) {
      count = ScanLine(c.input, c.pattern, h);
    } else if (pattern.find("%u") != std::string::npos) {
      count = ScanLine(c.input, c.pattern, u);
    } else if (pattern.find("%lf") != std::string::npos) {
      count = ScanLine(c.input, c.pattern, d);
    } else {
      count = ScanLine(c.input, c.pattern, i);
    }
    EXPECT_EQ(count, c.count) << c.input;
  }
}

// A minus sign is accepted and wraps modulo 2^32, so -1 becomes 4294967295, while 4294967296
// without a sign is refused as too large.
TEST(FieldScanTest, UnsignedNegationWrapsLikeStrtoul) {
  uint32_t value = 0;
  EXPECT_EQ(ScanLine("Lines=-1\n", "Lines=%u\n", value), 1);
  EXPECT_EQ(value, 4294967295u);
}

// EXPECT_DEATH runs the call in a child process and matches the text it prints to stderr, so
// rewording either message breaks the test.
TEST(FieldScanDeathTest, MismatchedTargetIsABrokenPrecondition) {
  double value = 0;
  EXPECT_DEATH(ScanLine("Points=1\n", "Points=%d\n", value), "each conversion of a scan pattern has a target of its type");
  EXPECT_DEATH(ScanLine("Points=1\n", "Points=%s\n", value), "internal error at .*: a scan pattern uses only the");
}

}  // namespace
}  // namespace plexa
