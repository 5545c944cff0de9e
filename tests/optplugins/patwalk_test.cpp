#include <cmath>

#include "optplugins/problems.h"
#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

PluginLibrary& Patwalk() { return PluginLibrary::Get("patwalk"); }

TEST_F(PluginTest, PatwalkWithoutIterationsEvaluatesTheStartThrice) {
  TestHost host({1.5, -2.0});
  host.objective = problems::Bowl;
  host.Prepare(Patwalk(), {{0, 0.5}});
  EXPECT_EQ(host.Optimise(Patwalk()), 0);
  EXPECT_EQ(host.evaluated, std::vector<std::vector<double>>(3, {1.5, -2.0}));
  EXPECT_EQ(host.Result(Patwalk()), (std::vector<double>{1.5, -2.0}));
  EXPECT_EQ(Patwalk().GetObjF(), problems::Bowl(std::vector<double>{1.5, -2.0}));
}

TEST_F(PluginTest, PatwalkProbesRelativeToTheStartOrByRhoFromZero) {
  struct Case {
    double start;
    double rho;
    double firstProbe;
  };
  const Case cases[] = {{5.0, 0.2, 6.0}, {-5.0, 0.2, -4.0}, {0.0, 0.2, 0.2}, {-0.0, 0.5, 0.5}, {10.0, 0.5, 15.0}};
  for (const Case& c : cases) {
    TestHost host({c.start});
    host.Prepare(Patwalk(), {{0, 1.0}, {2, c.rho}});
    host.Optimise(Patwalk());
    ASSERT_GE(host.evaluated.size(), 4u);
    EXPECT_EQ(host.evaluated[2][0], c.firstProbe) << c.start;
    // Not better on a flat objective: the opposite probe follows.
    EXPECT_EQ(host.evaluated[3][0], 2.0 * c.start - c.firstProbe) << c.start;
  }
}

TEST_F(PluginTest, PatwalkProbeClampedOntoTheBaseKeepsTheReversedStep) {
  // The parameter lies on its upper bound 5 and f falls toward it: the
  // outward probe is clamped back to 5 (no better), the inward one is worse,
  // and the next iteration probes inward first with the shrunken step.
  TestHost host({5.0});
  SetFixedBounds(host.records[0], 0.0, 5.0);
  host.objective = [](std::span<const double> v) { return -v[0]; };
  host.Prepare(Patwalk(), {{0, 2.0}});
  host.Optimise(Patwalk());
  const std::vector<std::vector<double>> expected = {{5.0}, {5.0}, {5.0}, {4.0}, {5.0 - 0.2}, {5.0}, {5.0}};
  EXPECT_EQ(host.evaluated, expected);
}

TEST_F(PluginTest, PatwalkExtrapolatesSuccessfulMovesAndEndsOnTheBase) {
  // A linear slope: every exploratory move succeeds, and each pattern move
  // doubles the distance covered until the bound at 100 stops it.
  TestHost host({1.0});
  SetFixedBounds(host.records[0], -100.0, 100.0);
  host.objective = [](std::span<const double> v) { return -v[0]; };
  host.Prepare(Patwalk(), {{0, 1.0}});
  host.Optimise(Patwalk());
  // Start, start, probe 1.2, pattern to 1.4 and probe 1.6, ...
  ASSERT_GE(host.evaluated.size(), 5u);
  EXPECT_DOUBLE_EQ(host.evaluated[2][0], 1.2);
  EXPECT_DOUBLE_EQ(host.evaluated[3][0], 1.6);
  EXPECT_EQ(Patwalk().GetOptParameter(0), 100.0);
  EXPECT_EQ(host.evaluated.back(), (std::vector<double>{100.0}));
  EXPECT_EQ(Patwalk().GetObjF(), -100.0);
}

TEST_F(PluginTest, PatwalkReportsAtTheStartOfEachIteration) {
  TestHost host({-1.0, 2.0});
  host.objective = problems::Bowl;
  host.Prepare(Patwalk(), {{0, 4.0}});
  host.Optimise(Patwalk());
  ASSERT_EQ(host.progress.size(), 4u);
  // The first report is the start value; each later one the value the
  // previous iteration reached, which never rises.
  EXPECT_EQ(host.progress[0], problems::Bowl(std::vector<double>{-1.0, 2.0}));
  for (std::size_t i = 1; i < host.progress.size(); ++i) EXPECT_LE(host.progress[i], host.progress[i - 1]);
}

TEST_F(PluginTest, PatwalkConvergesOnStandardProblems) {
  struct Case {
    const char* name;
    std::vector<double> start;
    TestHost::Objective objective;
    std::vector<double> minimum;
    double tolerance;
  };
  const Case cases[] = {
      {"bowl", {-1.0, 2.0}, problems::Bowl, {3.0, -1.0}, 1e-4},
      {"decay", {3.0, 0.1}, problems::DecaySumOfSquares, {5.0, 0.3}, 1e-3},
  };
  for (const Case& c : cases) {
    TestHost host(c.start);
    host.objective = c.objective;
    host.Prepare(Patwalk(), {{0, 1000.0}, {1, 1e-7}});
    EXPECT_EQ(host.Optimise(Patwalk()), 0);
    for (std::size_t i = 0; i < c.minimum.size(); ++i) {
      EXPECT_NEAR(Patwalk().GetOptParameter(static_cast<int>(i)), c.minimum[i], c.tolerance) << c.name << " " << i;
    }
  }
}

}  // namespace
}  // namespace plexa::testing
