/*
 * Checks the random search of the dicefit library: how samples spread between the bounds, which of
 * them count as feasible, how the best one is kept, and how the generator is seeded. A host
 * supplies bounds, constraints and an objective, and each run leaves its samples in host.evaluated
 * and the best value so far in host.progress. The samples change from run to run, so the tests
 * assert ranges, counts and frequencies with wide margins. The sample count and the generator
 * state stay in the loaded library between runs, so tests that need an untouched state load their
 * own copy.
 */
#include <algorithm>
#include <cmath>

#include "extension/random.h"
#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

PluginLibrary& Dicefit() { return PluginLibrary::Get("dicefit"); }

// The samples of parameter 0 in a run of the given number of samples.
std::vector<double> Draw(OptParamRecord bounds, int samples) {
  TestHost host({0.0});
  // The caller builds the bounds before this host exists, so the value pointer is filled in here.
  // It has to be set before Prepare and the run, which write their samples through it.
  bounds.valueRef = &host.values[0];
  host.records[0] = bounds;
  host.Prepare(Dicefit(), {{0, static_cast<double>(samples)}});
  host.Optimise(Dicefit());
  std::vector<double> drawn;
  for (const std::vector<double>& point : host.evaluated) drawn.push_back(point[0]);
  return drawn;
}

// Sampling is logarithmic if the range is positive and spans enough decades. From 1 to 50 is
// log10(50) = 1.7 decades, so it stays uniform and 9/49 = 0.18 of the samples fall below 10;
// logarithmic sampling would put 0.59 there. A lower bound of 0 is replaced by eps, which gives
// 15.65 / 18.65 = 0.84 below 1.
TEST_F(PluginTest, DicefitDrawsLogUniformlyAcrossEnoughDecades) {
  struct Case {
    const char* name;
    double lower;
    double upper;
    double threshold;
    double fractionBelow;  // of the samples below threshold
  };
  const double eps = 2.220446049250313e-16;
  const Case cases[] = {
      {"two decades: log-uniform", 1.0, 100.0, 10.0, 0.5},
      {"1.7 decades: uniform", 1.0, 50.0, 10.0, 9.0 / 49.0},
      {"small positive, two decades", 1e-3, 1e-1, 1e-2, 0.5},
      {"lower 0 becomes eps: log-uniform", 0.0, 1000.0, 1.0, -std::log10(eps) / (3.0 - std::log10(eps))},
      {"mixed signs: uniform", -5.0, 5.0, 0.0, 0.5},
      {"negative: uniform", -100.0, -1.0, -50.0, 50.0 / 99.0},
  };
  for (const Case& c : cases) {
    OptParamRecord bounds = MakeRecord(nullptr);
    SetFixedBounds(bounds, c.lower, c.upper);
    const std::vector<double> drawn = Draw(bounds, 4000);
    ASSERT_EQ(drawn.size(), 4000u) << c.name;
    const double below = std::count_if(drawn.begin(), drawn.end(), [&c](double v) { return v < c.threshold; });
    // With 4000 samples the standard deviation of the fraction is at most sqrt(0.25 / 4000) =
    // 0.008, so 0.03 leaves nearly four of them. Fewer samples would need a wider margin.
    EXPECT_NEAR(below / 4000.0, c.fractionBelow, 0.03) << c.name;
    const double lowest = c.lower == 0.0 ? eps : c.lower;
    for (double v : drawn) {
      ASSERT_GE(v, lowest) << c.name;
      ASSERT_LT(v, c.upper) << c.name;
    }
  }
}

TEST_F(PluginTest, DicefitIgnoresExclusiveFlagsAndFollowsEveryBoundKind) {
  double reference = 8.0;
  OptParamRecord bounds = MakeRecord(nullptr);
  bounds.lowerKind = BoundRelative;  // centre 6, half-width 0.5: 3 to 9
  bounds.lowerValue = 6.0;
  bounds.upperValue = 0.5;
  bounds.upperKind = BoundReference;  // 8
  bounds.upperRef = &reference;
  bounds.lowerExclusive = 1;
  bounds.upperExclusive = 1;
  const std::vector<double> drawn = Draw(bounds, 2000);
  EXPECT_GE(*std::min_element(drawn.begin(), drawn.end()), 3.0);
  EXPECT_LT(*std::max_element(drawn.begin(), drawn.end()), 8.0);
  // Shows that the top of the range is really reached. A fiftieth of the width from 3 to 8 lies
  // above 7.9, so 2000 samples all miss it with a probability of about e^-40.
  EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 7.9);
}

struct ConstraintCase {
  const char* name;
  int lowerKind;
  int lowerExclusive;
  double lower;
  int upperKind;
  int upperExclusive;
  double upper;
  double quantity;
  bool feasible;
};

TEST_F(PluginTest, DicefitKeepsOnlyFeasibleSamples) {
  const ConstraintCase cases[] = {
      {"exclusive lower 0 at 0", BoundFixed, 1, 0.0, BoundNone, 0, 0.0, 0.0, false},
      {"inclusive lower 0 at 0", BoundFixed, 0, 0.0, BoundNone, 0, 0.0, 0.0, true},
      {"below inclusive lower", BoundFixed, 0, 0.0, BoundNone, 0, 0.0, -1e-300, false},
      {"exclusive upper 1 at 1", BoundNone, 0, 0.0, BoundFixed, 1, 1.0, 1.0, false},
      {"inclusive upper 1 at 1", BoundNone, 0, 0.0, BoundFixed, 0, 1.0, 1.0, true},
      {"above inclusive upper", BoundNone, 0, 0.0, BoundFixed, 0, 1.0, 1.5, false},
      {"relative upper 3", BoundNone, 0, 2.0, BoundRelative, 0, 0.5, 3.5, false},
      {"relative lower 1", BoundRelative, 0, 2.0, BoundNone, 0, 0.5, 0.9, false},
      {"relative range", BoundRelative, 0, 2.0, BoundRelative, 0, 0.5, 2.9, true},
      {"no bound kinds are not checked", BoundNone, 0, 10.0, 99, 0, -10.0, 0.0, true},
      {"NaN passes an inclusive bound", BoundFixed, 0, 0.0, BoundNone, 0, 0.0, NAN, true},
      {"NaN fails an exclusive bound", BoundFixed, 1, 0.0, BoundNone, 0, 0.0, NAN, false},
  };
  // A comparison with NaN is false. The NaN cases therefore fix the form of the checks: an
  // inclusive bound rejects what lies beyond it, while an exclusive bound demands that the value
  // lies strictly inside. Turning either comparison round would change the outcome for NaN.
  for (const ConstraintCase& c : cases) {
    CreateTrace();
    TestHost host({0.0}, 2);
    SetFixedBounds(host.records[0], 1.0, 2.0);
    // The first constraint always passes; the second is the case.
    SetFixedBounds(host.constraints[0], -1.0, 1.0);
    OptParamRecord& constraint = host.constraints[1];
    constraint.lowerKind = c.lowerKind;
    constraint.lowerExclusive = c.lowerExclusive;
    constraint.lowerValue = c.lower;
    constraint.upperKind = c.upperKind;
    constraint.upperExclusive = c.upperExclusive;
    constraint.upperValue = c.upper;
    const double quantity = c.quantity;
    host.updateConstraints = [quantity](std::span<const double>, std::span<double> values) {
      values[0] = 0.0;
      values[1] = quantity;
    };
    host.objective = [](std::span<const double> v) { return v[0]; };
    host.Prepare(Dicefit(), {{0, 5.0}});
    host.Optimise(Dicefit());
    // Infeasible samples use up the iterations as well; they just leave no report, no trace line
    // and no best value.
    EXPECT_EQ(host.evaluated.size(), 5u) << c.name;
    if (c.feasible) {
      EXPECT_EQ(host.progress.size(), 5u) << c.name;
      EXPECT_EQ(TraceLines().size(), 5u) << c.name;
      EXPECT_LT(Dicefit().GetObjF(), 2.0) << c.name;
      EXPECT_EQ(Dicefit().GetObjF(), host.progress.back()) << c.name;
      EXPECT_EQ(Dicefit().GetOptParameter(0), Dicefit().GetObjF()) << c.name;
    } else {
      EXPECT_TRUE(host.progress.empty()) << c.name;
      EXPECT_TRUE(TraceLines().empty()) << c.name;
      EXPECT_EQ(Dicefit().GetObjF(), kLargest) << c.name;
    }
  }
}

TEST_F(PluginTest, DicefitReportsTheBestValueAfterEverySample) {
  TestHost host({0.0});
  SetFixedBounds(host.records[0], 1.0, 2.0);
  // NaN counts as an improvement, and while the best value is NaN any
  // feasible sample replaces it.
  std::vector<double> objectives = {NAN, 7.0, 9.0, 3.0, 3.0};
  // Hands out one prepared value per call, so the list has to be as long as the number of samples
  // set below; front() on an emptied vector is undefined.
  host.objective = [&objectives](std::span<const double>) {
    const double f = objectives.front();
    objectives.erase(objectives.begin());
    return f;
  };
  host.Prepare(Dicefit(), {{0, 5.0}});
  host.Optimise(Dicefit());
  ASSERT_EQ(host.progress.size(), 5u);
  EXPECT_TRUE(std::isnan(host.progress[0]));
  // The first report is left out because NaN does not equal itself.
  EXPECT_EQ(std::vector<double>(host.progress.begin() + 1, host.progress.end()), (std::vector<double>{7.0, 7.0, 3.0, 3.0}));
  // The result is the first sample with 3, not the later equal one; the
  // host is left on the last sample.
  EXPECT_EQ(Dicefit().GetOptParameter(0), host.evaluated[3][0]);
  EXPECT_EQ(host.values[0], host.evaluated[4][0]);
}

TEST_F(PluginTest, DicefitRunsOnTheGeneratorAcrossRuns) {
  TestHost host({0.5});
  SetFixedBounds(host.records[0], 1.0, 1.5);
  host.Prepare(Dicefit(), {{0, 10.0}});
  host.Optimise(Dicefit());
  const std::vector<std::vector<double>> first = host.evaluated;
  host.evaluated.clear();
  host.Optimise(Dicefit());
  // A generator put back to the same state at each run would draw the same ten points again.
  EXPECT_NE(host.evaluated, first);
}

TEST_F(PluginTest, DicefitWithIterationsNeverSetReturnsAtOnce) {
  // The number of iterations outlives Init and ClearMemory, so the shared library may still hold
  // one from another test. The copy has its own file name because loading the same file twice
  // yields the same library with the same static data.
  PluginLibrary fresh = PluginLibrary::LoadFreshCopy("dicefit", "dicefit-fresh.so");
  TestHost host({0.5});
  host.Prepare(fresh);
  EXPECT_EQ(host.Optimise(fresh), 0);
  EXPECT_TRUE(host.evaluated.empty());
  EXPECT_EQ(fresh.GetObjF(), 1.7976931348623157e308);
}

TEST_F(PluginTest, DicefitSeedsTheProgramsGeneratorFromTheClockMilliseconds) {
  // Bounds 65536 to 131072 are sampled uniformly, so each sample minus 65536
  // is the generator's 16-bit word itself.
  PluginLibrary fresh = PluginLibrary::LoadFreshCopy("dicefit", "dicefit-seeded.so");
  TestHost host({0.0});
  SetFixedBounds(host.records[0], 65536.0, 131072.0);
  host.Prepare(fresh, {{0, 20.0}});
  host.Optimise(fresh);
  std::vector<double> words;
  for (const std::vector<double>& point : host.evaluated) words.push_back(point[0] - 65536.0);

  int matchingSeeds = 0;
  // Replays the possible seeds, one for each millisecond of a second, and looks for the one that
  // gives the same 20 words. Scaling by 65536 is exact for 16-bit words, so the vectors can be
  // compared with ==. A second deviate drawn per sample, or any draw before the first, would leave
  // no match.
  for (std::uint32_t millisecond = 0; millisecond < 1000; ++millisecond) {
    R250Generator generator;
    generator.SeedR250(millisecond);
    std::vector<double> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(generator.UniformDeviate() * 65536.0);
    if (expected == words) ++matchingSeeds;
  }
  EXPECT_EQ(matchingSeeds, 1);
}

// The generator is seeded from the clock, so the samples differ from run to
// run: 50000 of them miss the 0.3 x 0.3 box around the minimum with a
// probability of about e^-45 (5000 would miss it about once in 90 runs).
TEST_F(PluginTest, DicefitFindsTheMinimumOfASmoothObjective) {
  TestHost host({0.0, 0.0});
  SetFixedBounds(host.records[0], -5.0, 5.0);
  SetFixedBounds(host.records[1], -5.0, 5.0);
  host.objective = [](std::span<const double> v) { return (v[0] - 1.0) * (v[0] - 1.0) + (v[1] + 2.0) * (v[1] + 2.0); };
  host.Prepare(Dicefit(), {{0, 50000.0}});
  host.Optimise(Dicefit());
  EXPECT_NEAR(Dicefit().GetOptParameter(0), 1.0, 0.15);
  EXPECT_NEAR(Dicefit().GetOptParameter(1), -2.0, 0.15);
}

}  // namespace
}  // namespace plexa::testing
