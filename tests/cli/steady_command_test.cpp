/*
 * Runs the plexa program's steady command on example models and checks its exit code, output
 * streams and files. Models are copied or built into the fixture's folder_, where the commands
 * then find them by bare file name. Expected values come from known solutions of the exchange
 * model or, for the statistics, from a second run's table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <nlohmann/json.hpp>

#include "support/plexa_program.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;

class SteadyCommandTest : public testing::PlexaProgramTest {};

TEST_F(SteadyCommandTest, WritesTheTableBesideTheModelAndTheReport) {
  fs::copy_file(Example("exchange.zym"), folder_ / "exchange.zym");
  const testing::CommandResult result = Run("steady exchange.zym --stability --json");
  // ASSERT ends the test here on failure, since the table and JSON below exist only after a
  // successful run.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // SSFile=exchange.ss, SSTitles=1, SSSeparator=9.
  EXPECT_EQ(ReadWholeFile(folder_ / "exchange.ss").substr(0, 18), "[A]\t[B]\tJ(R1)\n0.33");
  // Parsing throws if standard output holds anything besides the JSON document.
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["method"], "newton");
  EXPECT_NEAR(json["values"]["[A]"].get<double>(), 1.0 / 3, 1e-12);
  EXPECT_EQ(json["stability"]["verdict"], "stable");
  EXPECT_NEAR(json["stability"]["eigenvalues"][0][0].get<double>(), -1.5, 1e-6);
}

TEST_F(SteadyCommandTest, DrawsTheStateOverTheGrid) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' grid.zym --grid 3x4 --mobile A").exitCode, 0);
  const testing::CommandResult result = Run("steady grid.zym --out - --heatmap A --heatmap-out a.png");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("steady state found by newton"), std::string::npos) << result.out;
  // The size bound only shows that an image was written; the pixels are not compared.
  EXPECT_GT(fs::file_size(folder_ / "a.png"), 1000u);
}

TEST_F(SteadyCommandTest, StatisticsOverTheUnitsOfTheState) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() +
                "' grid.zym --grid 2x3 --scatter 'R1(k1)=uniform:60' --seed 2")
                .exitCode,
            0);
  const testing::CommandResult table = Run("steady grid.zym --out -");
  // Both runs read the same grid.zym, so the k1 values scattered at build time are identical in
  // each.
  const testing::CommandResult statistics = Run("steady grid.zym --unit-stats --out -");
  ASSERT_EQ(statistics.exitCode, 0) << statistics.err;
  // Without mobile species each unit settles alone, at B = k1 / (k1 + k2)
  // of its own k1: the mean of the six B columns.
  std::istringstream lines(table.out);
  std::string titles, values;
  std::getline(lines, titles);
  std::getline(lines, values);
  std::istringstream titleFields(titles), valueFields(values);
  double sum = 0;
  // Titles and values advance together, so each value is paired with its own column title.
  for (std::string title, value; std::getline(titleFields, title, '\t') && std::getline(valueFields, value, '\t');) {
    if (title.rfind("[B_", 0) == 0) sum += std::stod(value);
  }
  // The 6 is the unit count of the 2x3 grid; the mean follows, and stod stops at the tab after it.
  const std::string prefix = "steady\tB\tconcentration\t6\t";
  const std::size_t row = statistics.out.find(prefix);
  ASSERT_NE(row, std::string::npos) << statistics.out;
  EXPECT_NEAR(std::stod(statistics.out.substr(row + prefix.size())), sum / 6, 1e-12);
}

TEST_F(SteadyCommandTest, FailuresAndUsageErrorsAreNamed) {
  fs::copy_file(Example("glycolysis.zym"), folder_ / "glycolysis.zym");
  // A search that finds no steady state exits with 1, a bad option value with 2.
  const struct {
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      // The example's fructose bisphosphate piles up without end.
      {"steady glycolysis.zym --strategy integrate --max-time 100 --out -", 1,
       "error: no steady state found:\n  integration: not steady by time 100"},
      {"steady glycolysis.zym --strategy fast", 2, "error: --strategy must be newton, integrate or both"},
      {"steady glycolysis.zym --resolution 0", 2, "error: the resolution must be a finite number above 0"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
  for (const auto& c : cases) {
    const testing::CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
  }
}

}  // namespace
}  // namespace plexa
