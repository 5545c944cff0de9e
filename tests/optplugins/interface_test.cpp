// The exports every plug-in shares: descriptions, method parameters, arrays
// and records, driven through the loaded libraries.

#include <cmath>
#include <cstring>

#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

const char* const kPlugins[] = {"dampfit", "steepest", "patwalk", "dicefit"};

struct Description {
  const char* plugin;
  const char* name;
  int version;
  std::vector<std::string> parameterNames;
  int routines;
  int isConstrained;
};

TEST(OptPluginInterface, DescribesEachMethod) {
  const Description descriptions[] = {
      {"dampfit", "Levenberg-Marquardt", 101300, {"Max. Iter.", "Tolerance"}, 3, 0},
      {"steepest", "Steepest descent", 100301, {"Max. Iter.", "Tolerance"}, 1, 0},
      {"patwalk", "Hooke and Jeeves", 100301, {"Max. Iter.", "Tolerance", "Rho"}, 1, 0},
      {"dicefit", "Random search", 100301, {"Iterations"}, 1, 1},
  };
  for (const Description& d : descriptions) {
    PluginLibrary& plugin = PluginLibrary::Get(d.plugin);
    EXPECT_EQ(plugin.Init(), 0);
    EXPECT_EQ(plugin.Name(), d.name);
    EXPECT_EQ(plugin.Version(), d.version) << d.plugin;
    EXPECT_EQ(plugin.ParameterNumber(), static_cast<int>(d.parameterNames.size())) << d.plugin;
    EXPECT_EQ(plugin.IsBounded(), 1) << d.plugin;
    EXPECT_EQ(plugin.IsConstrained(), d.isConstrained) << d.plugin;
    EXPECT_EQ(plugin.Routines(), d.routines) << d.plugin;
    char buffer[32];
    for (std::size_t i = 0; i < d.parameterNames.size(); ++i) {
      // Compares pointers, not text: the name is written into the caller's buffer and that same
      // buffer is returned.
      EXPECT_EQ(plugin.ParameterName(static_cast<int>(i), buffer), buffer);
      EXPECT_STREQ(buffer, d.parameterNames[i].c_str()) << d.plugin << " " << i;
    }
    // Covers the index just past the last name, where an off-by-one check would slip through.
    for (int outside : {-1, static_cast<int>(d.parameterNames.size()), 100}) {
      EXPECT_STREQ(plugin.ParameterName(outside, buffer), "not used") << d.plugin << " " << outside;
    }
  }
}

// Method parameters cannot be read back; each case shows its effect through
// the evaluations and progress reports of a run on a constant objective of
// one parameter, where no trial ever improves.
struct MethodParameterCase {
  const char* plugin;
  // Applied in this order, so a second value for the same index shows whether it is refused and
  // the first one stays, or replaces it.
  std::vector<std::pair<int, double>> settings;
  std::size_t evaluations;
  std::size_t reports;
};

// The counts follow from the sums in the comments: dampfit makes 1 + 3 * (4 + 1) = 16 evaluations
// by default and 1 + 5 = 6 with a limit of 1, patwalk 2 + 7 * 2 + 1 = 17 after seven iterations.
// dicefit differs in its rules: it takes zero and negative counts as given, and an index below 0
// sets the iterations just as index 0 does.
TEST_F(PluginTest, MethodParametersFollowTheirRules) {
  const MethodParameterCase cases[] = {
      // dampfit: start, then per accepted trial a 4-evaluation matrix and the
      // trial; the third small step ends the run.
      {"dampfit", {}, 16, 3},
      {"dampfit", {{0, 0.5}}, 1, 0},
      {"dampfit", {{0, 0.5}, {0, 0.0}}, 1, 0},
      {"dampfit", {{0, 0.5}, {0, -3.0}}, 1, 0},
      {"dampfit", {{0, 0.5}, {0, NAN}}, 1, 0},
      {"dampfit", {{0, 1.9}}, 6, 1},
      {"dampfit", {{0, 0.5}, {2, 10.0}, {-1, 10.0}}, 1, 0},
      {"dampfit", {{0, 1e30}}, 16, 3},
      // steepest: the start, a zero gradient (2 evaluations) and one trial.
      {"steepest", {}, 4, 0},
      {"steepest", {{0, 0.5}}, 1, 0},
      {"steepest", {{0, 0.5}, {0, 0.0}}, 1, 0},
      {"steepest", {{0, 0.5}, {0, -1.0}}, 1, 0},
      {"steepest", {{0, 1.5}}, 4, 0},
      // patwalk: two start evaluations, two probes per iteration, one at the
      // end; "Rho" and "Tolerance" decide the number of shrinkings.
      {"patwalk", {}, 17, 7},
      {"patwalk", {{0, 0.5}}, 3, 0},
      {"patwalk", {{0, 2.9}}, 7, 2},
      {"patwalk", {{0, 2.9}, {0, 0.0}}, 7, 2},
      {"patwalk", {{1, 0.1}}, 5, 1},
      {"patwalk", {{1, 0.1}, {2, 0.5}}, 9, 3},
      {"patwalk", {{1, 0.1}, {2, 1.0}}, 5, 1},
      {"patwalk", {{1, 0.1}, {2, 0.0}}, 5, 1},
      {"patwalk", {{1, 0.1}, {2, -0.5}}, 5, 1},
      {"patwalk", {{1, 0.1}, {1, -0.5}}, 5, 1},
      {"patwalk", {{1, 0.1}, {3, 0.5}}, 5, 1},
      // dicefit: one evaluation per sample.
      {"dicefit", {{0, 10.0}}, 10, 10},
      {"dicefit", {{0, 10.7}}, 10, 10},
      {"dicefit", {{0, 10.0}, {0, -3.0}}, 0, 0},
      {"dicefit", {{0, 10.0}, {0, 0.5}}, 0, 0},
      {"dicefit", {{0, 10.0}, {-1, 0.0}}, 0, 0},
      {"dicefit", {{-5, 4.0}}, 4, 4},
      {"dicefit", {{0, 10.0}, {1, 0.0}}, 10, 10},
  };
  for (const MethodParameterCase& c : cases) {
    PluginLibrary& plugin = PluginLibrary::Get(c.plugin);
    TestHost host({2.0});
    // Finite bounds on both sides give dicefit a range to sample from, and the start of 2.0 lies
    // well inside for the other methods.
    SetFixedBounds(host.records[0], -10.0, 10.0);
    host.Prepare(plugin, c.settings);
    host.Optimise(plugin);
    std::string label = c.plugin;
    for (const auto& [index, value] : c.settings) label += " " + std::to_string(index) + "=" + std::to_string(value);
    EXPECT_EQ(host.evaluated.size(), c.evaluations) << label;
    EXPECT_EQ(host.progress.size(), c.reports) << label;
  }
}

// The count of 7 has to survive both calls, unlike the arrays, which ClearMemory drops. A caller
// who omits the setting therefore repeats the previous one, and tests of dicefit that depend on
// the count must set it themselves.
TEST_F(PluginTest, DicefitKeepsIterationsAcrossInitAndClearMemory) {
  PluginLibrary& plugin = PluginLibrary::Get("dicefit");
  TestHost host({1.0});
  SetFixedBounds(host.records[0], 0.0, 1.0);
  host.Prepare(plugin, {{0, 7.0}});
  plugin.ClearMemory();
  host.Prepare(plugin);  // Init again, no method parameters
  host.Optimise(plugin);
  EXPECT_EQ(host.evaluated.size(), 7u);
}

TEST_F(PluginTest, ResultQueriesOutsideTheArraysGiveNaN) {
  for (const char* name : kPlugins) {
    PluginLibrary& plugin = PluginLibrary::Get(name);
    plugin.Init();
    plugin.ClearMemory();
    EXPECT_TRUE(std::isnan(plugin.GetOptParameter(0))) << name << " before any arrays";
    TestHost host({3.0, 4.0});
    SetFixedBounds(host.records[0], 0.0, 10.0);
    SetFixedBounds(host.records[1], 0.0, 10.0);
    // The first setting alone would allow no iteration; the second raises the count to 1, so that
    // dicefit draws a sample and has a result to return.
    host.Prepare(plugin, {{0, 0.5}, {0, 1.0}});
    // A slot outside 0..n-1 is ignored: the run uses the two registered
    // records only.
    OptParamRecord stray = MakeRecord(nullptr);
    // Index 2 is the first one past the two parameters. The stray record has no value to point at,
    // so a run that took it in would write through a null pointer.
    plugin.SetOptParam(2, &stray);
    plugin.SetOptParam(-1, &stray);
    host.Optimise(plugin);
    for (int index : {-1, 2, 1000}) EXPECT_TRUE(std::isnan(plugin.GetOptParameter(index))) << name << " " << index;
    EXPECT_FALSE(std::isnan(plugin.GetOptParameter(1))) << name;
    plugin.ClearMemory();
    EXPECT_TRUE(std::isnan(plugin.GetOptParameter(0))) << name << " after ClearMemory";
  }
}

TEST_F(PluginTest, FailedAllocationReturnsItsCodeAndLeavesNoArrays) {
  struct Case {
    const char* plugin;
    int n;
    int constraintCount;
    int m;
    int code;
  };
  // A negative count cannot be allocated; the code names the first array it
  // hits.
  const Case cases[] = {
      {"dampfit", -1, 0, 0, 1},  {"dampfit", 2, 0, -1, 11}, {"steepest", -1, 0, 0, 1},
      {"patwalk", -1, 0, 0, 1},  {"dicefit", -1, 0, 0, 1},  {"dicefit", 2, -1, 0, 3},
  };
  for (const Case& c : cases) {
    PluginLibrary& plugin = PluginLibrary::Get(c.plugin);
    plugin.Init();
    // Gives the plug-in valid arrays first, so that the failing call below has something to
    // discard; without them the NaN check could not tell a cleanup from a state that was empty all
    // along.
    ASSERT_EQ(plugin.CreateArrays(2, 0, 1), 0);
    EXPECT_EQ(plugin.CreateArrays(c.n, c.constraintCount, c.m), c.code) << c.plugin;
    EXPECT_TRUE(std::isnan(plugin.GetOptParameter(0))) << c.plugin;
    // A run after the failure sees no parameters instead of reading arrays
    // that are gone.
    TestHost host({});
    // The host has no parameters either, so the run must cope with a count of zero and simply come
    // back.
    host.Optimise(plugin);
    plugin.ClearMemory();
  }
}

TEST_F(PluginTest, OnlyDampfitSolvesLeastSquares) {
  for (const char* name : {"steepest", "patwalk", "dicefit"}) {
    PluginLibrary& plugin = PluginLibrary::Get(name);
    TestHost host({1.0});
    host.residuals = [](std::span<const double>, std::span<double>) { return 0.0; };
    host.Prepare(plugin, {{0, 5.0}});
    // The refusal has to come before any work: no evaluation is made and the start value stays as
    // it was, so a caller can turn to Optimise with the same host.
    EXPECT_EQ(host.SolveLsq(plugin, 1), -1) << name;
    EXPECT_TRUE(host.evaluated.empty()) << name;
    EXPECT_EQ(host.values[0], 1.0) << name;
  }
}

// Uses reference, relative, fixed and exclusive bounds together, so a plug-in that resolved a
// bound and stored the result in the record would be caught whichever kind it was.
TEST_F(PluginTest, RunsNeverTouchTheRecordsThemselves) {
  for (const char* name : kPlugins) {
    PluginLibrary& plugin = PluginLibrary::Get(name);
    double lowerBound = -3.0;
    TestHost host({1.0, 2.0}, 1);
    host.records[0].lowerKind = BoundReference;
    host.records[0].lowerRef = &lowerBound;
    host.records[0].upperKind = BoundRelative;
    // Serves the upper bound, although it is the lower value field: the relative kind takes its
    // centre from here and its fraction from upperValue, so the limit is 1 * (1 + 4) = 5. The
    // lower bound ignores it and follows lowerRef.
    host.records[0].lowerValue = 1.0;
    host.records[0].upperValue = 4.0;
    host.records[0].upperExclusive = 1;
    SetFixedBounds(host.records[1], 0.5, 8.0);
    host.records[1].lowerExclusive = 1;
    SetFixedBounds(host.constraints[0], -100.0, 100.0);
    host.objective = [](std::span<const double> v) { return (v[0] - 2.5) * (v[0] - 2.5) + (v[1] - 3.0) * (v[1] - 3.0); };
    host.updateConstraints = [](std::span<const double> v, std::span<double> c) { c[0] = v[0] + v[1]; };
    host.Prepare(plugin, {{0, 20.0}});
    // Taken after Prepare, so that just the run itself is judged. The parameter values change
    // during the run, but they live outside the records, which hold a pointer to them; that is why
    // the records can be compared byte by byte.
    const std::vector<OptParamRecord> before = host.records;
    const std::vector<OptParamRecord> constraintsBefore = host.constraints;
    host.Optimise(plugin);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(std::memcmp(&before[i], &host.records[i], sizeof(OptParamRecord)), 0) << name << " record " << i;
    }
    EXPECT_EQ(std::memcmp(&constraintsBefore[0], &host.constraints[0], sizeof(OptParamRecord)), 0) << name;
    // Writing through the reference would not show in the record, whose pointer stays the same, so
    // the referenced value is checked on its own.
    EXPECT_EQ(lowerBound, -3.0) << name;
  }
}

}  // namespace
}  // namespace plexa::testing
