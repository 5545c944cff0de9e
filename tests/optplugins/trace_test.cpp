// The trace file "debugopt.dat" of all four plug-ins.

#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

// One run per plug-in; RunBowl passes the settings to Prepare, which sets each index and value
// between Init and CreateArrays.
struct TraceCase {
  const char* plugin;
  std::vector<std::pair<int, double>> settings;
};

// The value 3 keeps the runs short: with it, patwalk writes three lines and dicefit draws three
// samples.
const TraceCase kTraceCases[] = {
    {"dampfit", {{0, 3.0}}}, {"steepest", {{0, 3.0}}}, {"patwalk", {{0, 3.0}}}, {"dicefit", {{0, 3.0}}}};

// Starts at (1, 1), where the bowl is 4 + 16 = 20, with its minimum at (3, -1) inside the bounds.
// The plug-in stays loaded between calls, so a second call runs the same library instance again.
void RunBowl(PluginLibrary& plugin, const std::vector<std::pair<int, double>>& settings) {
  TestHost host({1.0, 1.0});
  SetFixedBounds(host.records[0], -10.0, 10.0);
  SetFixedBounds(host.records[1], -10.0, 10.0);
  host.objective = [](std::span<const double> v) { return (v[0] - 3.0) * (v[0] - 3.0) + 4.0 * (v[1] + 1.0) * (v[1] + 1.0); };
  host.Prepare(plugin, settings);
  host.Optimise(plugin);
}

// The fixture starts in a fresh directory, so a trace file found after a run can only come from a
// plug-in.
TEST_F(PluginTest, TraceIsNeverCreatedByARun) {
  for (const TraceCase& c : kTraceCases) {
    RunBowl(PluginLibrary::Get(c.plugin), c.settings);
    EXPECT_FALSE(TraceExists()) << c.plugin;
  }
}

TEST_F(PluginTest, TraceIsEmptiedAtTheStartOfEveryRun) {
  for (const TraceCase& c : kTraceCases) {
    PluginLibrary& plugin = PluginLibrary::Get(c.plugin);
    // The file has to exist beforehand, because a run writes a trace only into a file that is
    // already there.
    CreateTrace("a line the user left\n");
    RunBowl(plugin, c.settings);
    const std::vector<std::string> first = TraceLines();
    ASSERT_FALSE(first.empty()) << c.plugin;
    EXPECT_NE(first[0], "a line the user left") << c.plugin;
    // The file is not recreated here: if a run appended instead of emptying it, the line count
    // would double.
    RunBowl(plugin, c.settings);
    // dicefit draws other samples in the second run; the number of lines is
    // the same.
    EXPECT_EQ(TraceLines().size(), first.size()) << c.plugin;
    for (const std::string& line : TraceLines()) {
      EXPECT_EQ(line.back(), ' ') << c.plugin << ": every field ends with a blank";
    }
  }
}

TEST_F(PluginTest, TraceLinesOfEachMethod) {
  {
    // patwalk: every line shows the start point and its objective value.
    CreateTrace();
    PluginLibrary& plugin = PluginLibrary::Get("patwalk");
    TestHost host({1.5, -2.0});
    host.objective = [](std::span<const double> v) { return (v[0] - 3.0) * (v[0] - 3.0) + (v[1] - 1.0) * (v[1] - 1.0); };
    host.Prepare(plugin, {{0, 3.0}});
    host.Optimise(plugin);
    // 11.25 is (1.5 - 3)² + (-2 - 1)² = 2.25 + 9.
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{"0 11.25 1.5 -2 ", "1 11.25 1.5 -2 ", "2 11.25 1.5 -2 "}));
  }
  {
    // dicefit: the sample number, the best value and the best sample.
    CreateTrace();
    PluginLibrary& plugin = PluginLibrary::Get("dicefit");
    TestHost host({0.0});
    SetFixedBounds(host.records[0], 2.0, 3.0);
    std::vector<double> objectives = {5.0, 7.0, 1.25};
    host.objective = [&objectives](std::span<const double>) {
      const double f = objectives.front();
      objectives.erase(objectives.begin());
      return f;
    };
    std::vector<double> samples;
    // The host calls this hook right after the objective, so samples[i] is the point that received
    // the i-th value.
    host.updateConstraints = [&samples](std::span<const double> v, std::span<double>) { samples.push_back(v[0]); };
    host.Prepare(plugin, {{0, 3.0}});
    host.Optimise(plugin);
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{"0 " + G(5.0) + G(samples[0]), "1 " + G(5.0) + G(samples[0]),
                                                      "2 " + G(1.25) + G(samples[2])}));
  }
  {
    // steepest: one line per completed iteration with the point reached.
    CreateTrace();
    PluginLibrary& plugin = PluginLibrary::Get("steepest");
    TestHost host({-1.0, 2.0});
    SetFixedBounds(host.records[0], -10.0, 10.0);
    SetFixedBounds(host.records[1], -10.0, 10.0);
    host.objective = [](std::span<const double> v) { return (v[0] - 3.0) * (v[0] - 3.0) + 4.0 * (v[1] + 1.0) * (v[1] + 1.0); };
    // The tiny tolerance keeps the run from converging, so it uses both iterations and returns 2.
    host.Prepare(plugin, {{0, 2.0}, {1, 1e-12}});
    EXPECT_EQ(host.Optimise(plugin), 2);
    const std::vector<double> x = host.Result(plugin);
    ASSERT_EQ(host.progress.size(), 2u);
    const std::vector<std::string> lines = TraceLines();
    ASSERT_EQ(lines.size(), 2u);
    // Result holds only the final point, so the first line is compared up to its objective value
    // and only the last one in full.
    EXPECT_EQ(lines[0].substr(0, 2 + G(host.progress[0]).size()), "0 " + G(host.progress[0]));
    EXPECT_EQ(lines[1], "1 " + G(plugin.GetObjF()) + G(x[0]) + G(x[1]));
  }
}

}  // namespace
}  // namespace plexa::testing
