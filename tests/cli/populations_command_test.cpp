#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/plexa_program.h"

namespace plexa {
namespace {

using Table = std::vector<std::vector<std::string>>;

Table Rows(const std::string& text) {
  Table rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) row.push_back(field);
  }
  return rows;
}

// The text after the first `columns` fields of every line.
std::string WithoutLeadingColumns(const std::string& text, int columns) {
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = 0;
    for (int c = 0; c < columns; ++c) at = line.find('\t', at) + 1;
    kept += line.substr(at) + '\n';
  }
  return kept;
}

// The lines of text whose first field is key.
std::string LinesOf(const std::string& text, const std::string& key) {
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "\t")) kept += line + '\n';
  }
  return kept;
}

std::string WithoutHeader(const std::string& text) { return text.substr(text.find('\n') + 1); }

class PopulationsCommandTest : public testing::PlexaProgramTest {
 protected:
  std::string Quoted(const char* example) { return "'" + Example(example).string() + "'"; }
};

// The file's Scan task: a logarithmic axis of 10 values and a linear one
// of 4, the first varying slowest, and the parameter link applied to every
// point.
TEST_F(PopulationsCommandTest, FileScanRunsEveryPointOfItsItemsWithTheLinks) {
  const testing::CommandResult scan = Run("scan " + Quoted("feedback_loop.zym") +
                                          " --points 0 --end 1 --columns 'SUPPLY(V)' --columns 'CONV(V)' "
                                          "--columns 'SUPPLY(Km)' --columns 'SECOND(Km)' --out -");
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const Table rows = Rows(scan.out);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"point", "SUPPLY.V", "CONV.V", "time", "SUPPLY(V)", "CONV(V)",
                                                "SUPPLY(Km)", "SECOND(Km)"}));
  ASSERT_EQ(rows.size(), 41u);
  for (std::size_t p = 0; p < 40; ++p) {
    const std::vector<std::string>& row = rows[p + 1];
    EXPECT_EQ(row[0], std::to_string(p));
    EXPECT_NEAR(std::stod(row[1]), std::pow(10.0, static_cast<double>(p / 4) / 9), 1e-12);
    EXPECT_DOUBLE_EQ(std::stod(row[2]), 0.5 + 0.5 * static_cast<double>(p % 4));
    // The values the run saw are the point's.
    EXPECT_EQ(row[4], row[1]);
    EXPECT_EQ(row[5], row[2]);
    EXPECT_EQ(std::stod(row[7]), 2 * std::stod(row[6]));
  }
  EXPECT_EQ(rows[40][1], "10");

  // A steady state per point records the file's steady-state items.
  const testing::CommandResult steady = Run("scan " + Quoted("feedback_loop.zym") + " --steady --out -");
  ASSERT_EQ(steady.exitCode, 0) << steady.err;
  const Table states = Rows(steady.out);
  ASSERT_EQ(states.size(), 41u);
  EXPECT_EQ(states[0], (std::vector<std::string>{"point", "SUPPLY.V", "CONV.V", "J(USE)"}));
  EXPECT_LT(std::stod(states[1][3]), std::stod(states[40][3]));
}

// A label over a built model sets every copy of the base record; where the
// value is the base's own, the point is the plain run of the model.
TEST_F(PopulationsCommandTest, ScanOverABuiltModelSetsEveryCopyOfTheLabel) {
  ASSERT_EQ(Run("build " + Quoted("exchange.zym") + " grid.zym --grid 3x3 --mobile A --scatter 'V(cell)=uniform:30'")
                .exitCode,
            0);
  const testing::CommandResult scan =
      Run("scan grid.zym --scan 'R1(k1)=1:3:2' --unit-stats --end 2 --points 4 --threads 2 --out scan.tsv");
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const testing::CommandResult plain = Run("simulate grid.zym --unit-stats --end 2 --points 4 --out -");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const std::string table = testing::ReadWholeFile(folder_ / "scan.tsv");
  EXPECT_EQ(WithoutLeadingColumns(LinesOf(table, "0"), 2), WithoutHeader(plain.out));
  // The points' order in the table does not depend on how many run at once.
  const testing::CommandResult one =
      Run("scan grid.zym --scan 'R1(k1)=1:3:2' --unit-stats --end 2 --points 4 --threads 1 --out -");
  EXPECT_EQ(one.out, table);
  EXPECT_NE(WithoutLeadingColumns(LinesOf(table, "1"), 2), WithoutHeader(plain.out));
}

// Rebuilding per point: the point of amplitude 40 is the build with that
// amplitude, run as simulate runs it, to the last digit.
TEST_F(PopulationsCommandTest, ScanOverTheBuildEqualsTheBuildOfEachPoint) {
  const testing::CommandResult scan =
      Run("scan " + Quoted("exchange.zym") +
          " --build '--grid 4x4 --mobile A=0.5 --scatter R1(k1)=uniform --seed 9' --scan 'R1(k1)%=0:40:2' "
          "--scan 'mobile(A)=0.5:0.5:1' --unit-stats --end 3 --points 3 --out -");
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const testing::CommandResult band =
      Run("scan " + Quoted("exchange.zym") +
          " --build '--grid 4x4 --scatter R1(k1)=uniform' --scan 'R1(k1)%=0:40:3' --unit-stats --end 1 --points 1 "
          "--band A --band-out band.png --out scan.tsv");
  ASSERT_EQ(band.exitCode, 0) << band.err;
  EXPECT_EQ(testing::ReadWholeFile(folder_ / "band.png").substr(1, 3), "PNG");
  ASSERT_EQ(Run("build " + Quoted("exchange.zym") +
                " grid.zym --grid 4x4 --mobile A=0.5 --scatter 'R1(k1)=uniform:40' --seed 9")
                .exitCode,
            0);
  const testing::CommandResult plain = Run("simulate grid.zym --unit-stats --end 3 --points 3 --out -");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(WithoutLeadingColumns(LinesOf(scan.out, "1"), 3), WithoutHeader(plain.out));
  // Without scatter every unit is alike, up to the rounding of transport.
  for (const std::vector<std::string>& row : Rows(LinesOf(scan.out, "0"))) {
    EXPECT_LE(std::stod(row[8]), 1e-12 * std::fabs(std::stod(row[7]))) << row[3];
  }
}

TEST_F(PopulationsCommandTest, RealisationKIsTheBuildWithSeedK) {
  const std::string options = " --grid 4x4 --mobile A --scatter 'R1(k1)=normal:30' --scatter 'V(cell)=posnormal'";
  const testing::CommandResult ensemble =
      Run("ensemble " + Quoted("exchange.zym") + " --seeds 3..5" + options +
          " --end 2 --points 4 --flux R1 --keep . --out -");
  ASSERT_EQ(ensemble.exitCode, 0) << ensemble.err;
  for (const char* seed : {"3", "4", "5"}) {
    ASSERT_EQ(Run("build " + Quoted("exchange.zym") + " built.zym" + options + " --seed " + seed).exitCode, 0);
    EXPECT_EQ(testing::ReadWholeFile(folder_ / "built.zym"),
              testing::ReadWholeFile(folder_ / (std::string("seed-") + seed + ".zym")));
    const testing::CommandResult plain = Run("simulate built.zym --unit-stats --flux R1 --end 2 --points 4 --out -");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(WithoutLeadingColumns(LinesOf(ensemble.out, seed), 1), WithoutHeader(plain.out)) << "seed " << seed;
  }
  const testing::CommandResult steady =
      Run("ensemble " + Quoted("exchange.zym") + " --seeds 3..3" + options + " --steady --out -");
  ASSERT_EQ(steady.exitCode, 0) << steady.err;
  ASSERT_EQ(Run("build " + Quoted("exchange.zym") + " built.zym" + options + " --seed 3").exitCode, 0);
  const testing::CommandResult plain = Run("steady built.zym --unit-stats --out steady.tsv");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The steady table names its state in the first column.
  EXPECT_EQ(WithoutLeadingColumns(steady.out, 1), WithoutLeadingColumns(testing::ReadWholeFile(folder_ / "steady.tsv"), 1));
}

// Shards in any order merge into the unsharded table, byte for byte, also
// when a shard holds no point at all, and the statistics over the
// realisations with them.
TEST_F(PopulationsCommandTest, ShardsMergeIntoTheUnshardedRun) {
  const std::string ensemble = "ensemble " + Quoted("exchange.zym") +
                               " --seeds 1..5 --grid 2x3 --scatter 'R1(k1)=uniform:50' --end 1 --points 2";
  ASSERT_EQ(Run(ensemble + " --out whole.tsv --summary-out summary.tsv").exitCode, 0);
  std::string shards;
  for (int k = 0; k < 7; ++k) {
    const std::string name = "e" + std::to_string(k) + ".shard";
    ASSERT_EQ(Run(ensemble + " --shard " + std::to_string(k) + "/7 --out " + name).exitCode, 0);
    shards = name + " " + shards;
  }
  const testing::CommandResult merge = Run("merge " + shards + " --out merged.tsv --summary-out merged-summary.tsv");
  ASSERT_EQ(merge.exitCode, 0) << merge.err;
  EXPECT_EQ(testing::ReadWholeFile(folder_ / "merged.tsv"), testing::ReadWholeFile(folder_ / "whole.tsv"));
  EXPECT_EQ(testing::ReadWholeFile(folder_ / "merged-summary.tsv"), testing::ReadWholeFile(folder_ / "summary.tsv"));

  const std::string scan = "scan " + Quoted("feedback_loop.zym") + " --points 2 --end 1";
  ASSERT_EQ(Run(scan + " --out whole-scan.tsv").exitCode, 0);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(Run(scan + " --shard " + std::to_string(k) + "/3 --out s" + std::to_string(k) + ".shard").exitCode, 0);
  }
  ASSERT_EQ(Run("merge s2.shard s0.shard s1.shard --out merged-scan.tsv").exitCode, 0);
  EXPECT_EQ(testing::ReadWholeFile(folder_ / "merged-scan.tsv"), testing::ReadWholeFile(folder_ / "whole-scan.tsv"));

  const testing::CommandResult missing = Run("merge s2.shard s0.shard --out -");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("the shards 1/3 are missing"), std::string::npos) << missing.err;
  const testing::CommandResult twice = Run("merge s2.shard s0.shard s2.shard --out -");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.err.find("holds shard 2/3 a second time"), std::string::npos) << twice.err;
  // A shard cut short is not merged as if it were whole.
  const std::string cut = testing::ReadWholeFile(folder_ / "s1.shard");
  WriteFile("cut.shard", cut.substr(0, cut.size() - 3));
  const testing::CommandResult truncated = Run("merge s0.shard cut.shard s2.shard --out cut.tsv");
  EXPECT_EQ(truncated.exitCode, 1);
  EXPECT_NE(truncated.err.find("cut.shard ends inside a line"), std::string::npos) << truncated.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "cut.tsv"));
  // Another kind, or the same size of another run, is no slice of this one.
  ASSERT_EQ(Run("ensemble " + Quoted("exchange.zym") +
                " --seeds 2..6 --grid 2x3 --scatter 'R1(k1)=uniform:50' --end 1 --points 2 --shard 1/7 --out other.shard")
                .exitCode,
            0);
  for (const char* pair : {"s0.shard e1.shard", "e0.shard other.shard"}) {
    const testing::CommandResult mixed = Run(std::string("merge ") + pair + " --out -");
    EXPECT_EQ(mixed.exitCode, 1) << pair;
    EXPECT_NE(mixed.err.find("shards of different runs"), std::string::npos) << pair << ": " << mixed.err;
  }
}

// Every statistic over the realisations is the mean of the realisations'
// values, with the standard error of that mean.
TEST_F(PopulationsCommandTest, SummaryIsTheMeanAndStandardErrorOverRealisations) {
  ASSERT_EQ(Run("ensemble " + Quoted("exchange.zym") +
                " --seeds 1..4 --grid 2x2 --scatter 'R1(k1)=uniform:50' --end 1 --points 1 --out r.tsv "
                "--summary-out s.tsv")
                .exitCode,
            0);
  const Table realisations = Rows(testing::ReadWholeFile(folder_ / "r.tsv"));
  const Table summary = Rows(testing::ReadWholeFile(folder_ / "s.tsv"));
  // Per time (2) and quantity (A, B): one summary row.
  ASSERT_EQ(summary.size(), 5u);
  const std::vector<std::string>& row = summary[3];  // time 1, A
  ASSERT_EQ(row[0], "1");
  ASSERT_EQ(row[1], "A");
  EXPECT_EQ(row[3], "4");
  std::vector<double> means;
  for (const std::vector<std::string>& r : realisations) {
    if (r[1] == "1" && r[2] == "A") means.push_back(std::stod(r[5]));
  }
  ASSERT_EQ(means.size(), 4u);
  double mean = 0, squares = 0;
  for (const double m : means) mean += m / 4;
  for (const double m : means) squares += (m - mean) * (m - mean);
  EXPECT_NEAR(std::stod(row[4]), mean, 1e-15);
  EXPECT_NEAR(std::stod(row[5]), std::sqrt(squares / 3) / 2, 1e-15);
}

// A built model without steps stays where it starts: its statistics and
// heatmap are those of the initial state, at every time and as the steady
// state.
TEST_F(PopulationsCommandTest, AModelWithoutStepsIsSummarisedAtItsInitialState) {
  const std::string exchange = testing::ReadWholeFile(Example("exchange.zym"));
  std::string base = exchange.substr(0, exchange.find("Title="));
  base += "Title=still\nTotalMetabolites=2\nTotalSteps=0\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n"
          "Metabolite=M\nConcentration=2\nCompartment=0\nType=0\nMetabolite=N\nConcentration=3\nCompartment=0\nType=0\n";
  base += exchange.substr(exchange.find("Compartment=cell"));
  WriteFile("still.zym", base);
  ASSERT_EQ(Run("build still.zym grid.zym --grid 2x2").exitCode, 0);
  const testing::CommandResult course = Run("simulate grid.zym --unit-stats --end 1 --points 1 --out -");
  ASSERT_EQ(course.exitCode, 0) << course.err;
  const testing::CommandResult steady =
      Run("steady grid.zym --unit-stats --heatmap M --heatmap-out m.png --out steady.tsv");
  ASSERT_EQ(steady.exitCode, 0) << steady.err;
  for (const std::string& table : {course.out, testing::ReadWholeFile(folder_ / "steady.tsv")}) {
    const Table rows = Rows(table);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 13u) << table;
      EXPECT_EQ(rows[r][4], rows[r][1] == "M" ? "2" : "3") << table;
    }
  }
  EXPECT_EQ(Rows(course.out).size(), 5u);
  EXPECT_EQ(testing::ReadWholeFile(folder_ / "m.png").substr(1, 3), "PNG");
}

struct Refusal {
  std::string arguments;
  int exitCode;
  const char* message;
};

// What cannot be run is refused by name, before any run.
TEST_F(PopulationsCommandTest, RefusesWhatItCannotRunByName) {
  std::string scanFile = testing::ReadWholeFile(Example("feedback_loop.zym"));
  const std::size_t grid = scanFile.find("Grid=0");
  ASSERT_NE(grid, std::string::npos);
  WriteFile("grid2.zym", std::string(scanFile).replace(grid, 6, "Grid=2"));
  const std::size_t independent = scanFile.find("Independent=1");
  WriteFile("dependent.zym", std::string(scanFile).replace(independent, 13, "Independent=0"));
  const std::string exchange = Quoted("exchange.zym");
  const Refusal refusals[] = {
      {"scan grid2.zym", 2, "scan item 1 ('SUPPLY.V'): Grid=2 is not implemented"},
      {"scan dependent.zym", 2, "scan item 1 ('SUPPLY.V') is not independent"},
      {"scan grid2.zym --scan 'USE(k)=1:2:2' --scan 'NOPE(k)=1:2:2'", 2, "no value labelled 'NOPE(k)'"},
      {"scan grid2.zym --scan 'USE(k)=1:2'", 2, "--scan 'USE(k)=1:2' must be LABEL=MIN:MAX:N"},
      {"scan grid2.zym --scan 'USE(k)=0:2:3:log'", 2, "logarithmic scan of USE(k) needs"},
      {"scan grid2.zym --scan 'USE(k)%=0:2:3'", 2, "scanned over the build"},
      {"scan grid2.zym --scan 'USE(k)=1:2:2' --shard 2/2", 2, "--shard '2/2' must be K/N"},
      {"scan grid2.zym --scan 'USE(k)=1:2:2' --columns 'zz*'", 2, "--columns: nothing matches 'zz*'"},
      {("scan " + exchange + " --build '--grid 2x2' --scan 'R1(k1)%=0:9:2'"), 2,
       "the build scatters no value labelled 'R1(k1)'"},
      {("scan " + exchange + " --build '--grid 2x2' --scan 'mobile(A)=0:9:2'"), 2,
       "the build makes no metabolite 'A' mobile"},
      {("scan " + exchange + " --build '--grid 0x2' --scan 'R1(k1)=1:2:2'"), 2, "--build: "},
      {("ensemble " + exchange + " --seeds 5..2 --grid 2x2"), 2, "--seeds '5..2' must be A..B"},
      {("ensemble " + exchange + " --seeds 1..2 --grid 2x2 --shard 0/2 --summary-out s.tsv"), 2,
       "--summary-out needs every realisation"},
      {"ensemble - --seeds 1..2", 2, "BASE cannot be standard input"},
      {"merge grid2.zym", 1, "grid2.zym is no shard file"},
      // A point whose run fails is named with its values; the others are written.
      {"scan grid2.zym --scan 'USE(k)=1:2:2' --max-steps 1", 1, "point 1 (USE(k)=2): the integration failed"},
  };
  for (const Refusal& refusal : refusals) {
    const testing::CommandResult result = Run(refusal.arguments + " --out out.tsv");
    EXPECT_EQ(result.exitCode, refusal.exitCode) << refusal.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(refusal.message), std::string::npos) << refusal.arguments << "\n" << result.err;
  }
}

}  // namespace
}  // namespace plexa
