/*
 * Checks how ReadFitData turns a text file into rows of numbers, or into a message saying why the
 * file is refused. Each table case is written to a temporary file, read back as three columns and
 * compared with the expected rows or error text. A separate test covers reading under a locale
 * with decimal commas.
 */
#include "fitting/fit_data.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>

#include "support/temporary_folder.h"

namespace plexa {
namespace {

struct DataCase {
  const char* name;
  const char* text;
  char separator;
  // 0 sets no limit; 2 keeps the first two of three rows.
  uint32_t lines;
  // The rows read, NaN for a missing value; empty when the file is refused.
  std::vector<std::vector<double>> rows;
  // Part of the message of a refused file.
  const char* error = "";
};

const double kNaN = std::nan("");

class FitDataTest : public ::testing::TestWithParam<DataCase> {
 protected:
  testing::TemporaryFolder folder_{"plexa-data-"};
};

TEST_P(FitDataTest, ReadsRowsOrNamesTheFault) {
  const DataCase& c = GetParam();
  const std::string path = (folder_ / "data.txt").string();
  // Binary mode keeps the \r\n of a case as written. The unnamed stream closes at the end of this
  // statement, so the file is complete before it is read.
  std::ofstream(path, std::ios::binary) << c.text;
  auto read = ReadFitData(path, c.separator, c.lines, 3);
  if (c.rows.empty()) {
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(c.error), std::string::npos) << std::get<std::string>(read);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<FitData>(read)) << std::get<std::string>(read);
  const FitData& data = std::get<FitData>(read);
  ASSERT_EQ(data.rows.size(), c.rows.size());
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    for (std::size_t k = 0; k < 3; ++k) {
      // NaN never equals itself, so a missing value needs its own check.
      if (std::isnan(c.rows[r][k])) {
        EXPECT_TRUE(std::isnan(data.rows[r][k])) << "row " << r << " column " << k;
      } else {
        EXPECT_EQ(data.rows[r][k], c.rows[r][k]) << "row " << r << " column " << k;
      }
    }
  }
}

// A short row is filled up with missing values (1,3 becomes 1, 3, NaN), while a row with too many
// fields refuses the file. Blank lines give no row, and the line number in a message counts the
// title line.
INSTANTIATE_TEST_SUITE_P(
    Files, FitDataTest,
    ::testing::Values(
        DataCase{"AlignedColumnsWithTitles", "time  A\tB\n0   1\t2\n 1.5 2e-3  -4\n", ' ', 0, {{0, 1, 2}, {1.5, 2e-3, -4}}},
        DataCase{"EmptyFieldsAreMissing", "0,,2\r\n1,3\n\n2,4,5\n", ',', 0,
                 {{0, kNaN, 2}, {1, 3, kNaN}, {2, 4, 5}}},
        DataCase{"FitLinesLimitsTheRows", "0 1 2\n1 2 3\n2 3 4\n", ' ', 2, {{0, 1, 2}, {1, 2, 3}}},
        DataCase{"QuotedTitlesAndPlusSigns", "\"t\";\"A\";\"B\"\n+1;\"2\";3\n", ';', 0, {{1, 2, 3}}},
        DataCase{"TooManyFields", "0 1 2 3\n", ' ', 0, {}, "data.txt:1: 4 fields where the task's items name 3"},
        DataCase{"TextAfterTheTitles", "t A B\n0 1 2\n1 x 2\n", ' ', 0, {}, "data.txt:3: a field is not a number"},
        DataCase{"NoDataLine", "t A B\n\n", ' ', 0, {}, "holds no data line"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitDataLocaleTest, DecimalPointsWhateverTheLocale) {
  testing::TemporaryFolder folder("plexa-data-");
  const std::string path = (folder / "data.txt").string();
  std::ofstream(path) << "0.5 1.25 2\n";
  // Null means the locale is not installed and the current one stays in force.
  const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
  auto read = ReadFitData(path, ' ', 0, 3);
  // Restored before any check can leave the test, so later tests in this process do not inherit
  // the German locale.
  std::setlocale(LC_ALL, "C");
  if (previous == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  ASSERT_TRUE(std::holds_alternative<FitData>(read));
  EXPECT_EQ(std::get<FitData>(read).rows[0][1], 1.25);
}

}  // namespace
}  // namespace plexa
