#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/model_files.h"
#include "support/plexa_program.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;
namespace sections = testing::model_sections;
using testing::ReadWholeFile;

// The newline is dropped and one at the very end adds no empty entry: "a\nb\n" gives two lines,
// and so does "a\nb". Tests that care about the final newline therefore look at the text's last
// character.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at each separator without regard to quotes. An empty field at the end is lost, so "a,b,"
// gives two fields.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

std::vector<fs::path> TemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".plexa-save-") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

class SimulateCommandTest : public testing::PlexaProgramTest {
 protected:
  // The default output goes beside the model, so a run on the original would write into the
  // examples folder. An existing file of that name makes copy_file throw.
  void CopyExample(const char* name) { fs::copy_file(Example(name), folder_ / name); }
};

TEST_F(SimulateCommandTest, RatesAndInfoShowTheInitialRates) {
  WriteFile("user.zym", testing::ModelFileWith(sections::kUserDecay));
  testing::CommandResult result = Run("rates user.zym");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The user-defined law reads the amount: 0.3 * (1 mM * 2 ml).
  EXPECT_EQ(result.out, "R1\t0.59999999999999998\n");
  result = Run("rates '" + Example("exchange.zym").string() + "'");
  EXPECT_EQ(result.out, "R1\t1\n");
  result = Run("info user.zym");
  EXPECT_NE(result.out.find("  R1  A -> B  [First order]  rate 0.59999999999999998\n"), std::string::npos);
  result = Run("info --json user.zym");
  // JSON writes the number as 0.6, where the text output shows the same double with 17 significant
  // digits.
  EXPECT_NE(result.out.find("\"initialRate\": 0.6"), std::string::npos);
  result = Run("rates missing.zym");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "error: cannot load missing.zym: No such file or directory\n");
}

// Without options every choice comes from the file: 200 intervals of
// [0, 100] with the row at time 0, tab separated with titles, written to
// the file's DynamicsFile beside the model.
TEST_F(SimulateCommandTest, DefaultsComeFromTheFileSettings) {
  CopyExample("exchange.zym");
  const testing::CommandResult result = Run("simulate exchange.zym");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const std::vector<std::string> lines = Lines(ReadWholeFile(folder_ / "exchange.dyn"));
  // One title line and 201 rows, since 200 intervals have 201 ends. The spacing is 100 / 200 =
  // 0.5, the first time after 0.
  ASSERT_EQ(lines.size(), 202u);
  EXPECT_EQ(lines[0], "time\tA\tB");
  EXPECT_EQ(lines[1], "0\t1\t0");
  EXPECT_EQ(Fields(lines[2], '\t')[0], "0.5");
  const std::vector<std::string> last = Fields(lines.back(), '\t');
  EXPECT_EQ(last[0], "100");
  // A settles at k2 / (k1 + k2) = 0.5 / 1.5 of the total of 1. By time 100 the remaining e^-150 is
  // far below the margin.
  EXPECT_NEAR(std::stod(last[1]), 1.0 / 3, 1e-6);
}

// A model file someone sends chooses at most the table's name: the table
// goes beside the model, and a setting that names any other place is
// refused before anything is written, unless --out names the path.
TEST_F(SimulateCommandTest, TheFileChoosesOnlyATableNameBesideItself) {
  fs::create_directories(folder_ / "models");
  WriteFile("victim.txt", "keep me\n");
  const std::string victim = (folder_ / "victim.txt").string();
  struct Case {
    std::string setting;
    bool refused;
  };
  const Case cases[] = {
      {victim, true},
      {"../victim.txt", true},
      {"sub/table.dyn", true},
      {"..", true},
      {"", true},
      {"table.dyn", false},
  };
  const std::string example = ReadWholeFile(Example("exchange.zym"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::string text = example;
    text.replace(text.find("DynamicsFile=exchange.dyn"), 25, "DynamicsFile=" + c.setting);
    WriteFile("models/sent.zym", text);
    testing::CommandResult result = Run("simulate models/sent.zym --end 1 --points 2");
    EXPECT_EQ(ReadWholeFile(folder_ / "victim.txt"), "keep me\n");
    if (!c.refused) {
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(Lines(ReadWholeFile(folder_ / "models" / "table.dyn")).size(), 4u);
      continue;
    }
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "error: the model's DynamicsFile=" + c.setting +
                              " is not a file name beside the model; name the table with --out\n");
    // The user may name any path.
    result = Run("simulate models/sent.zym --end 1 --points 2 --out victim.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(ReadWholeFile(folder_ / "victim.txt")).size(), 4u);
    WriteFile("victim.txt", "keep me\n");
  }
}

// The table and the pictures replace what was there only when complete: a
// picture that cannot be written is found before the run, and a write
// that fails (here past the file-size limit) leaves the old file.
TEST_F(SimulateCommandTest, OutputsThatFailLeaveTheFilesThatWereThere) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' grid.zym --grid 2x3 --mobile A").exitCode, 0);
  struct Case {
    const char* name;
    std::string options;
    const char* shellPrefix;
    const char* message;
    // A picture that fails while the run goes on stops it, but the table
    // keeps the complete lines it had by then.
    bool tableMayHoldLines = false;
  };
  const Case cases[] = {
      {"heatmap folder missing", "--heatmap A --heatmap-out missing/a.png", "",
       "error: cannot write missing/a_0000.png: No such file or directory\n"},
      {"heatmap and plot named wrong", "--heatmap A --heatmap-out a.gif --plot A_1,1 --plot-out p.jpeg", "",
       "error: cannot draw a_0000.gif: the name must end in .png or .svg\n"
       "error: cannot draw p.jpeg: the name must end in .png or .svg\n"},
      {"table past the size limit", "--points 100000", "ulimit -f 64;", "error: cannot write out.dyn: File too large"},
      {"picture past the size limit", "--points 2 --heatmap A --heatmap-out a.svg", "ulimit -f 1;",
       "error: cannot write a_0000.svg: File too large", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("out.dyn", "the previous table\n");
    WriteFile("a_0000.svg", "the previous picture\n");
    const std::string command = std::string(c.shellPrefix) + "'" + PLEXA_BINARY_DIR +
                                "/bin/plexa' simulate grid.zym --end 1 --out out.dyn " + c.options;
    const int status = std::system(("cd '" + folder_.path().string() + "' && (" + command + ") 2>stderr.txt").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadWholeFile(folder_ / "stderr.txt").rfind(c.message, 0), 0u) << ReadWholeFile(folder_ / "stderr.txt");
    const std::string table = ReadWholeFile(folder_ / "out.dyn");
    if (!c.tableMayHoldLines || table == "the previous table\n") {
      EXPECT_EQ(table, "the previous table\n");
    } else {
      EXPECT_EQ(table.rfind("time\t", 0), 0u) << table;
      EXPECT_EQ(table.back(), '\n');
    }
    EXPECT_EQ(ReadWholeFile(folder_ / "a_0000.svg"), "the previous picture\n");
    EXPECT_TRUE(TemporaryFiles(folder_.path()).empty());
  }
}

TEST_F(SimulateCommandTest, OptionsOverrideTheFile) {
  testing::CommandResult result =
      Run("simulate '" + Example("exchange.zym").string() + "' --end 2 --points 0 --rtol 1e-10 --atol 1e-14 --out -");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  // With --points 0 the table has just the titles and the end state, although the file asks for a
  // row at time 0.
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> end = Fields(lines[1], '\t');
  EXPECT_EQ(end[0], "2");
  // A(t) = 1/3 + 2/3 e^(-1.5 t), so at time 2 the exponent is -3 and A is about 0.3665. The narrow
  // margin relies on the tightened tolerances passed above.
  EXPECT_NEAR(std::stod(end[1]), 1.0 / 3 + 2.0 / 3 * std::exp(-3.0), 1e-8);

  // Layout from the file: a comma, quoted names, no time 0.
  std::string text = ReadWholeFile(Example("exchange.zym"));
  // The separator is stored as a character code: 9 is the tab and 44 the comma. The first entry
  // names std::pair so that the element type can be deduced for the others.
  for (const auto& [from, to] : {std::pair{"DynSeparator=9", "DynSeparator=44"},
                                 {"DynQuotes=0", "DynQuotes=1"}, {"OutputTimeZero=1", "OutputTimeZero=0"}}) {
    text.replace(text.find(from), std::string(from).size(), to);
  }
  WriteFile("quoted.zym", text);
  result = Run("simulate quoted.zym --points 2 --species B --out -");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  lines = Lines(result.out);
  // The titles and the rows at 50 and 100; the row at time 0 is switched off in this file.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\"time\",\"B\"");
  EXPECT_EQ(Fields(lines[1], ',')[0], "50");
}

// A 3 x 3 grid of A <-> B with A mobile and scattered initial A relaxes to
// one equilibrium in every cell: A = k2 / (k1 + k2) of the mean total.
TEST_F(SimulateCommandTest, GridRelaxesToTheUniformEquilibrium) {
  testing::CommandResult result = Run("build '" + Example("exchange.zym").string() +
                                      "' grid.zym --grid 3x3 --mobile A=0.5 --scatter '[A]i=uniform:50'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Both solvers have to reach the same equilibrium from the same scattered start.
  for (const char* solver : {"direct", "krylov"}) {
    SCOPED_TRACE(solver);
    // The quotes keep the shell from expanding the star, so the program gets the pattern itself.
    result = Run(std::string("simulate grid.zym --end 60 --points 3 --species 'A_*' --out - --solver ") + solver);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // The titles and the times 0, 20, 40 and 60; each row has the time and then nine cells.
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string> names = Fields(lines[0], '\t');
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[1], "A_1,1");
    const std::vector<std::string> first = Fields(lines[1], '\t'), last = Fields(lines[4], '\t');
    double total = 0, lowest = 1e9, highest = 0;
    for (std::size_t i = 1; i < first.size(); ++i) {
      total += std::stod(first[i]);  // B starts at 0
      lowest = std::min(lowest, std::stod(first[i]));
      highest = std::max(highest, std::stod(first[i]));
    }
    EXPECT_GT(highest - lowest, 0.05) << "the scatter gave the cells different starts";
    // Transport and reaction keep the overall amount, so each cell ends with a ninth of it, and
    // 0.5 / 1.5 of that is A. A starting total of 9 would give 1/3 in each cell.
    const double equilibrium = total / 9 * 0.5 / 1.5;
    for (std::size_t i = 1; i < last.size(); ++i) EXPECT_NEAR(std::stod(last[i]), equilibrium, 1e-5) << names[i];
  }
}

TEST_F(SimulateCommandTest, PicturesOfAGrid) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' grid.zym --grid 2x3 --mobile A").exitCode, 0);
  testing::CommandResult result = Run(
      "simulate grid.zym --end 1 --points 2 --out - --heatmap A --heatmap-out a.png --plot A_1,1 'B_2,*' "
      "--plot-out plot.svg");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Two intervals give output at times 0, 0.5 and 1, so there is one numbered heat map for each,
  // counted from 0000.
  for (const char* name : {"a_0000.png", "a_0001.png", "a_0002.png", "plot.svg"}) {
    EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  }
  // Asking for a single time gives one picture under the exact name, without a number.
  result = Run("simulate grid.zym --end 1 --out - --heatmap B --heatmap-out b.png --heatmap-at 0.25");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder_ / "b.png"));
  EXPECT_FALSE(fs::exists(folder_ / "b_0000.png"));
  // A soup's units make a bar.
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' soup.zym --soup 4 --mobile A").exitCode, 0);
  result = Run("simulate soup.zym --end 1 --out - --heatmap A --heatmap-out soup.svg --heatmap-at 1");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder_ / "soup.svg"));

  struct Failure {
    const char* options;
    int exitCode;
    const char* message;
  };
  // A bad option combination or value is a usage error with code 2, while a plot name with an
  // unsupported ending is reported as a drawing failure with code 1. The time 7 is refused because
  // these runs end at 1.
  const Failure failures[] = {
      {"--heatmap C --heatmap-out c.png", 2, "error: --heatmap: the model has no copy of C in grid cells"},
      {"--heatmap A", 2, "--heatmap requires --heatmap-out"},
      {"--heatmap A --heatmap-out a.png --heatmap-at 7", 2, "error: --heatmap-at must lie between 0 and"},
      {"--plot A_1,1 --plot-out plot.gif", 1, "error: cannot draw plot.gif: the name must end in .png or .svg"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.options);
    result = Run(std::string("simulate grid.zym --end 1 --out - ") + failure.options);
    EXPECT_EQ(result.exitCode, failure.exitCode);
    EXPECT_NE(result.err.find(failure.message), std::string::npos) << result.err;
  }
}

TEST_F(SimulateCommandTest, UsageErrors) {
  WriteFile("noend.zym", [] {
    std::string text = ReadWholeFile(Example("exchange.zym"));
    return text.replace(text.find("EndTime=1.000000e+02"), 20, "EndTime=0.000000e+00");
  }());
  const std::string exchange = "'" + Example("exchange.zym").string() + "' --out - ";
  struct Case {
    std::string arguments;
    const char* message;
  };
  const Case cases[] = {
      {"noend.zym", "error: the end time must be above 0, not 0"},
      {exchange + "--end -1", "error: the end time must be above 0"},
      {exchange + "--points -1", "error: --points must be 0 to 10000000"},
      {exchange + "--points 2000000000", "error: --points must be 0 to 10000000"},
      {exchange + "--rtol 0 --atol 0", "error: the tolerances must be 0 or more,"},
      {exchange + "--rtol 1e308", "error: the tolerances must be 0 or more, the relative one below 1"},
      {exchange + "--rtol 1", "error: the tolerances must be 0 or more, the relative one below 1"},
      {exchange + "--rtol -1e-6", "error: the tolerances must be 0 or more,"},
      {exchange + "--atol inf", "error: the tolerances must be 0 or more,"},
      {exchange + "--rtol nan", "error: the tolerances must be 0 or more,"},
      {exchange + "--species 'Q*'", "error: --columns: nothing matches 'Q*'"},
      {exchange + "--columns 'V(nowhere)'", "error: --columns: nothing matches 'V(nowhere)'"},
      {exchange + "--solver lu", "error: --solver must be auto, direct or krylov"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const testing::CommandResult result = Run("simulate " + c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// Every early end leaves whole lines in the table, says where it stopped
// and exits with 1.
TEST_F(SimulateCommandTest, EarlyEndsKeepTheLinesWritten) {
  WriteFile("root.zym", testing::ModelFileWith(sections::kRootOfNegative));
  testing::CommandResult result = Run("simulate root.zym --end 2 --points 20 --out root.dyn");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("error: the rate of step ROOT is not finite at time 0.61", 0), 0u) << "[" << result.err << "]";
  std::string table = ReadWholeFile(folder_ / "root.dyn");
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.back(), '\n');
  std::vector<std::string> lines = Lines(table);
  EXPECT_EQ(lines.size(), 8u);  // header, 0 .. 0.6
  for (const std::string& line : lines) EXPECT_EQ(Fields(line, '\t').size(), 3u) << line;

  // A run that ends before its first result past the start leaves the
  // table that was there.
  WriteFile("steps.dyn", "the previous table\n");
  result = Run("simulate '" + Example("glycolysis.zym").string() + "' --max-steps 10 --out steps.dyn");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("error: the integration failed at time ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(": the step limit was reached"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(folder_ / "steps.dyn"), "the previous table\n");

  result = Run("simulate '" + Example("exchange.zym").string() + "' --out missing/x.dyn");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "error: cannot write missing/x.dyn: No such file or directory\n");
  result = Run("simulate '" + Example("exchange.zym").string() + "' --out /dev/full");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("error: cannot write /dev/full: No space left on device", 0), 0u) << result.err;
}

// Ctrl-C stops a run as a failure does: whole lines, the time, exit code 1,
// also while heatmaps are drawn, and leaves no temporary file.
TEST_F(SimulateCommandTest, InterruptStopsTheRunCleanly) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() + "' grid.zym --grid 64x64 --mobile A").exitCode, 0);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // The run is under way once this picture is there; without one, once
    // the table holds rows.
    const char* picture;
  };
  const std::string exchange = Example("exchange.zym").string();
  const Case cases[] = {
      {"table", {exchange, "--end", "1e7", "--points", "10000000"}, nullptr},
      {"heatmaps",
       {"grid.zym", "--end", "1e7", "--points", "100000", "--heatmap", "A", "--heatmap-out", "a.png"},
       "a_0003.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("long.dyn", "the previous table\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int err = ::open((folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, STDERR_FILENO);
      if (::chdir(folder_.path().c_str()) != 0) ::_exit(126);
      const std::string program = std::string(PLEXA_BINARY_DIR) + "/bin/plexa";
      std::vector<std::string> arguments = {program, "simulate"};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      arguments.insert(arguments.end(), {"--out", "long.dyn"});
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    auto underWay = [&] {
      if (c.picture != nullptr) return fs::exists(folder_ / c.picture);
      const std::vector<fs::path> pending = TemporaryFiles(folder_.path());
      return std::any_of(pending.begin(), pending.end(), [](const fs::path& p) { return fs::file_size(p) >= 4096; });
    };
    for (int wait = 0; wait < 2000 && !underWay(); ++wait) ::usleep(5000);
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(TemporaryFiles(folder_.path()).empty());
    const std::string text = ReadWholeFile(folder_ / "long.dyn");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = ReadWholeFile(folder_ / "stderr.txt");
    EXPECT_EQ(err.rfind("error: interrupted at time ", 0), 0u) << err;
    EXPECT_NE(text, "the previous table\n");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LT(Lines(text).size(), 10000002u);
  }
}

// Under a limit of the address space the run either fits or ends with one
// error line and exit code 1, whether memory or a thread ran out first and
// with either solver (each clones the solver's objects at its own time):
// never by a signal.
TEST_F(SimulateCommandTest, MemoryThatRunsOutEndsWithOneErrorLine) {
  ASSERT_EQ(Run("build '" + Example("glycolysis.zym").string() + "' grid.zym --grid 64x64 --mobile Glc").exitCode, 0);
  const std::filesystem::path program = std::filesystem::path(PLEXA_BINARY_DIR) / "bin" / "plexa";
  for (const char* solver : {"krylov", "direct"}) {
    int failures = 0;
    // Below about 60 MB the shared libraries themselves fail to load.
    for (const int kilobytes : {90000, 120000, 160000, 200000, 240000, 1000000}) {
      const std::string command = "cd '" + folder_.path().string() + "' && ulimit -v " +
                                  std::to_string(kilobytes) + " && '" + program.string() +
                                  "' simulate grid.zym --threads 2 --points 2 --species 'Glc_1,1' --solver " + solver +
                                  " --out grid.dyn 2>err.txt";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      const int exitCode = WEXITSTATUS(status);
      const std::string err = ReadWholeFile(folder_ / "err.txt");
      if (exitCode == 0) continue;
      ++failures;
      EXPECT_EQ(exitCode, 1) << solver << ", " << kilobytes << " kB: " << err;
      EXPECT_EQ(err.rfind("error: ", 0), 0u) << solver << ", " << kilobytes << " kB: " << err;
      EXPECT_EQ(Lines(err).size(), 1u) << solver << ", " << kilobytes << " kB: " << err;
    }
    // The smallest limits are too small for the run, the largest is not.
    EXPECT_GE(failures, 1) << solver;
    EXPECT_LT(failures, 6) << solver;
  }
}

// The table is the same, byte for byte, on 1 and 3 threads, on a grid
// whose vectors span several chunks of the pool.
TEST_F(SimulateCommandTest, TableIsTheSameOnAnyNumberOfThreads) {
  ASSERT_EQ(Run("build '" + Example("exchange.zym").string() +
                "' grid.zym --grid 100x100 --mobile A=0.5 --scatter 'R1(k1)=uniform:20'")
                .exitCode,
            0);
  for (const char* threads : {"1", "3"}) {
    const testing::CommandResult result =
        Run(std::string("simulate grid.zym --end 5 --points 5 --solver krylov --threads ") + threads + " --out t" +
            threads + ".dyn");
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  const std::string one = ReadWholeFile(folder_ / "t1.dyn");
  EXPECT_GT(one.size(), 100000u);
  EXPECT_TRUE(one == ReadWholeFile(folder_ / "t3.dyn"));
}

// A + B -> C at k = 1000 empties A and B at once: loose tolerances let A
// overshoot below zero by more than its absolute tolerance, which the run
// reports; the file's tolerances do not.
TEST_F(SimulateCommandTest, NegativeConcentrationsBeyondTheToleranceAreAWarning) {
  WriteFile("depletion.zym", testing::ModelFileWith(R"(Title=Depletion
TotalMetabolites=3
TotalSteps=1
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=0
Metabolite=A
Concentration=1
Compartment=0
Type=1
Metabolite=B
Concentration=1.000001
Compartment=0
Type=1
Metabolite=C
Concentration=0
Compartment=0
Type=1
Step=R1
Equation=A + B -> C
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=2
Products=1
Modifiers=0
Constants=1
Subs0=0
Subs1=1
Prod0=2
Param0=1000
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
)"));
  testing::CommandResult result = Run("simulate depletion.zym --end 100 --points 100 --rtol 0.1 --atol 1e-4 --out d.dyn");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err.rfind("warning: the concentration of A fell to -", 0), 0u) << result.err;
  EXPECT_NE(result.err.find(", below minus its absolute tolerance\n"), std::string::npos) << result.err;
  result = Run("simulate depletion.zym --end 100 --points 100 --out d.dyn");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
}

// A model whose metabolites are all fixed stays at its initial state: the
// table still holds every output time, each column constant.
TEST_F(SimulateCommandTest, ModelWithoutInternalMetabolitesWritesItsConstantTable) {
  std::string text = testing::ModelFileWith(sections::kDecay);
  for (int i = 0; i < 2; ++i) text.replace(text.find("Type=1"), 6, "Type=0");
  WriteFile("fixed.zym", text);
  const testing::CommandResult result = Run("simulate fixed.zym --end 2 --points 2 --out - --columns A 'R1(*)'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"time\tA\tR1(k)", "0\t1\t0.7", "1\t1\t0.7", "2\t1\t0.7"}));
}

// Columns beyond concentrations: amounts, volumes, step parameters, rates
// and parameters named alike in every step, by name or pattern, under the
// old option name too.
TEST_F(SimulateCommandTest, ColumnsShowEveryKindOfValue) {
  std::string text = testing::ModelFileWith(sections::kDecay);
  text.replace(text.find("Volume=1.000000e+00"), 19, "Volume=2.000000e+00");
  WriteFile("decay.zym", text);
  const std::string rate = Fields(Lines(Run("rates decay.zym").out).at(0), '\t').at(1);
  struct Case {
    std::string columns;
    std::string header;
    std::string firstRow;
  };
  const Case cases[] = {
      {"--columns A", "time\tA", "0\t1"},
      {"--columns A --amounts", "time\tA", "0\t2"},
      {"--species B 'V(cell)'", "time\tB\tV(cell)", "0\t0\t2"},
      {"--columns 'R1(k)' k", "time\tR1(k)\tk", "0\t0.7\t0.7"},
      {"--columns 'J(*)'", "time\tJ(R1)", "0\t" + rate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const testing::CommandResult result = Run("simulate decay.zym --end 1 --points 1 --out - " + c.columns);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], c.header);
    const std::vector<std::string> expected = Fields(c.firstRow, '\t'), actual = Fields(lines[1], '\t');
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(std::stod(actual[i]), std::stod(expected[i]), 1e-15);
  }
}

}  // namespace
}  // namespace plexa
