/*
 * Pins down how text typed into number fields is read, which message a refusal carries and how
 * numbers are shown. The two Read functions return either the value or the message, while ScanRate
 * returns a flag and writes through its argument.
 */
#include "app/dialog_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plexa {
namespace {

constexpr const char* kSoupRange = "Please enter an integer between 1 and 16385.";

// A null message marks a case that must be accepted; value is compared only then.
struct WholeCase {
  const char* text;
  uint32_t value;       // when accepted
  const char* message;  // when refused
};

// Text that is no number gets the general message, while a number that is fractional or out of
// range gets the one naming the range. So "1e9" is refused for its size, but "3x" as no number.
TEST(DialogNumbersTest, WholeNumbersAcceptOnlyWholeValuesInRange) {
  const WholeCase cases[] = {
      {"1", 1, nullptr},          {"16385", 16385, nullptr},    {" 12 ", 12, nullptr},
      {"+7", 7, nullptr},         {"0", 0, kSoupRange},         {"16386", 0, kSoupRange},
      {"-1", 0, kSoupRange},      {"2.5", 0, kSoupRange},       {"1e9", 0, kSoupRange},
      {"", 0, "Please enter a number."}, {"abc", 0, "Please enter a number."}, {"3x", 0, "Please enter a number."},
      {"nan", 0, "Please enter a number."},
  };
  for (const WholeCase& c : cases) {
    const auto reading = ReadWholeNumber(c.text, 1, 16385);
    if (c.message) {
      // Stops the test with the offending text, where std::get on the wrong alternative would
      // throw.
      ASSERT_TRUE(std::holds_alternative<std::string>(reading)) << c.text;
      EXPECT_EQ(std::get<std::string>(reading), c.message) << c.text;
    } else {
      ASSERT_TRUE(std::holds_alternative<uint32_t>(reading)) << c.text;
      EXPECT_EQ(std::get<uint32_t>(reading), c.value) << c.text;
    }
  }
  EXPECT_EQ(std::get<std::string>(ReadWholeNumber("1025", 1, 1024)), "Please enter an integer between 1 and 1024.");
}

// The limits are passed as text too, for the message to quote. The upper limit itself is accepted.
TEST(DialogNumbersTest, RealNumbersNameTheirRange) {
  const std::string range = "Please enter a number between 0 and 1e300.";
  EXPECT_EQ(std::get<double>(ReadRealNumber("12.5", 0, 1e300, "0", "1e300")), 12.5);
  EXPECT_EQ(std::get<double>(ReadRealNumber("1e300", 0, 1e300, "0", "1e300")), 1e300);
  EXPECT_EQ(std::get<std::string>(ReadRealNumber("-0.1", 0, 1e300, "0", "1e300")), range);
  EXPECT_EQ(std::get<std::string>(ReadRealNumber("1e301", 0, 1e300, "0", "1e300")), range);
  EXPECT_EQ(std::get<std::string>(ReadRealNumber("inf", 0, 1e300, "0", "1e300")), "Please enter a number.");
  EXPECT_EQ(std::get<std::string>(ReadRealNumber("1,5", 0, 1e300, "0", "1e300")), "Please enter a number.");
}

TEST(DialogNumbersTest, RatesShowAsPercentLgAndReadAsPercentLf) {
  EXPECT_EQ(FormatShort(0.001), "0.001");
  EXPECT_EQ(FormatShort(1e-7), "1e-07");
  EXPECT_EQ(FormatShort(1), "1");
  EXPECT_EQ(FormatShort(123456789), "1.23457e+08");
  EXPECT_EQ(FormatEditValue(10), "10");
  EXPECT_EQ(FormatEditValue(0.1), "0.1");

  // Starts at a value no case expects, so an untouched rate would show.
  double rate = 3;
  EXPECT_TRUE(ScanRate("0.5", rate));
  EXPECT_EQ(rate, 0.5);
  // Unlike ReadWholeNumber, the scan accepts text after the number.
  EXPECT_TRUE(ScanRate(" 2e-3 trailing", rate));
  EXPECT_EQ(rate, 2e-3);
  EXPECT_FALSE(ScanRate("fast", rate));
  EXPECT_EQ(rate, 2e-3);
}

}  // namespace
}  // namespace plexa
