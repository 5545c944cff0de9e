/*
 * Runs the plexa program on small grid models and checks what simulate writes with --unit-stats:
 * the table, its JSON form, the plots and the refusals. Each test first builds grid.zym, and its
 * simulate runs on the grid read that file, so the build has to succeed before anything else is
 * worth checking. The expected statistics are not stored here. They are worked out again from a
 * second run that writes the column of each unit, with both outputs cut into cells by the same
 * helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/plexa_program.h"

namespace plexa {
namespace {

// Splits tab-separated output into rows of cells. The newline at the end adds no row, and two tabs
// in a row give an empty cell, but a tab at the end of a line gives none: "a\tb\n" becomes one row
// of two cells.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The reference stays valid because rows does not grow again until this line has been split.
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) row.push_back(field);
  }
  return rows;
}

class UnitStatisticsCommandTest : public testing::PlexaProgramTest {};

// The statistics over the units are those of the table's own columns: the
// same run written both ways.
TEST_F(UnitStatisticsCommandTest, SummarisesTheColumnsOfTheSameRun) {
  // The 3x4 grid gives twelve units, and the scatter makes their rates differ, so that minimum,
  // maximum and median are different numbers. The seed fixes the draws, and both runs below read
  // them from the same saved file.
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() +
                "' grid.zym --grid 3x4 --scatter 'R1(k1)=uniform:60' --seed 5")
                .exitCode,
            0);
  // The pattern picks the A column of each unit; the time stands in front of them as column 0.
  const testing::CommandResult table = Run("simulate grid.zym --end 2 --points 4 --columns 'A_*' --out -");
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const testing::CommandResult statistics = Run("simulate grid.zym --end 2 --points 4 --unit-stats --out -");
  ASSERT_EQ(statistics.exitCode, 0) << statistics.err;

  const auto columns = Rows(table.out);
  const auto summary = Rows(statistics.out);
  ASSERT_EQ(summary[0], (std::vector<std::string>{"time", "quantity", "of", "n", "mean", "sd", "min", "max", "q05",
                                                   "q25", "q50", "q75", "q95"}));
  // A header, then A and B at each of the five times.
  ASSERT_EQ(summary.size(), 11u);
  // Row 0 is the header in both tables. The summary alternates A and B, so A at time row t stands
  // in row 2t - 1: t = 1 gives row 1 and t = 5 gives row 9.
  for (std::size_t t = 1; t < columns.size(); ++t) {
    const std::vector<std::string>& row = summary[2 * t - 1];
    ASSERT_EQ(row[0], columns[t][0]);
    ASSERT_EQ(row[1], "A");
    std::vector<double> values;
    for (std::size_t c = 1; c < columns[t].size(); ++c) values.push_back(std::stod(columns[t][c]));
    ASSERT_EQ(values.size(), 12u);
    // Once sorted, the ends are the minimum and maximum, and indices 5 and 6 are the middle pair
    // of the twelve.
    std::sort(values.begin(), values.end());
    double mean = 0;
    for (const double v : values) mean += v / 12;
    EXPECT_EQ(row[3], "12");
    // The program may add up the values in another order, so the mean gets a tolerance. The
    // minimum and maximum are values taken from the columns and have to match exactly.
    EXPECT_NEAR(std::stod(row[4]), mean, 1e-12);
    EXPECT_EQ(std::stod(row[6]), values.front());
    EXPECT_EQ(std::stod(row[7]), values.back());
    // The median of twelve lies halfway between the sixth and seventh.
    EXPECT_NEAR(std::stod(row[10]), (values[5] + values[6]) / 2, 1e-15);
  }

  // A step's rate over the units: the mean of its J columns.
  const testing::CommandResult rates = Run("simulate grid.zym --end 2 --points 4 --columns 'J(R1_*)' --out -");
  const testing::CommandResult fluxes = Run("simulate grid.zym --end 2 --points 4 --unit-stats --flux R1 --out -");
  ASSERT_EQ(fluxes.exitCode, 0) << fluxes.err;
  const auto rateColumns = Rows(rates.out);
  const auto fluxRows = Rows(fluxes.out);
  // The flux adds a third quantity: a header and A, B and J(R1) at five times make 1 + 3 * 5 = 16
  // rows. The last row is therefore J(R1) at the end time, the same time as the last row of the
  // rate columns.
  ASSERT_EQ(fluxRows.size(), 16u);
  const std::vector<std::string>& last = fluxRows.back();
  EXPECT_EQ(last[1], "J(R1)");
  EXPECT_EQ(last[2], "rate");
  double meanRate = 0;
  for (std::size_t c = 1; c < rateColumns.back().size(); ++c) meanRate += std::stod(rateColumns.back()[c]) / 12;
  EXPECT_NEAR(std::stod(last[4]), meanRate, 1e-12);

  const testing::CommandResult json = Run("simulate grid.zym --end 2 --points 4 --unit-stats --json --out -");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const nlohmann::json records = nlohmann::json::parse(json.out);
  // JSON has no header record, so record 9 belongs to summary row 10, which is B at the last time;
  // cell 10 of that row is q50.
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(records[0]["quantity"], "A");
  EXPECT_EQ(records[0]["of"], "concentration");
  EXPECT_EQ(records[9]["q50"].get<double>(), std::stod(summary[10][10]));
}

// The pictures are checked only for being there: the PNG by a size above 1000 bytes, the SVG by
// its opening tag.
TEST_F(UnitStatisticsCommandTest, DrawsTheBandAndTheHistogram) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' grid.zym --grid 4x4 --scatter 'R1(k1)=uniform:60'")
                .exitCode,
            0);
  const testing::CommandResult result = Run(
      "simulate grid.zym --end 2 --points 4 --unit-stats --out stats.tsv --band A --band-out band.png "
      "--histogram B --histogram-at 0.3 --histogram-out histogram.svg");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_GT(std::filesystem::file_size(folder_ / "band.png"), 1000u);
  EXPECT_NE(testing::ReadWholeFile(folder_ / "histogram.svg").find("<svg"), std::string::npos);
  // The histogram's own time adds no row to the table: a header and two
  // quantities at five times.
  const std::string table = testing::ReadWholeFile(folder_ / "stats.tsv");
  // Counts line ends, so the last row has to end with a newline as well.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
}

// Each refusal has to end with exit code 2 and say why at the very start of the error output. The
// last case asks for a histogram at time 3 in a run that ends at 2.
TEST_F(UnitStatisticsCommandTest, RefusesModelsWithoutUnitsAndOtherColumns) {
  const std::string exchange = "'" + Example("exchange.zym").string() + "'";
  ASSERT_EQ(Run("build " + exchange + " grid.zym --grid 2x2").exitCode, 0);
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"simulate " + exchange + " --unit-stats --out -", "error: --unit-stats: the model has no units"},
      {"simulate " + exchange + " --unit-stats --columns A --out -", "error: --unit-stats writes its own table"},
      {"simulate grid.zym --unit-stats --band C --band-out c.png --out -", "error: 'C' is no base metabolite"},
      {"simulate grid.zym --end 2 --unit-stats --histogram A --histogram-at 3 --histogram-out a.png --out -",
       "error: --histogram-at must lie between 0 and the end time 2"},
  };
  for (const auto& c : cases) {
    const testing::CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.arguments;
    // Searching backwards from position 0 can match only at the start, so a message that comes
    // after other output fails.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
  }
}

}  // namespace
}  // namespace plexa
