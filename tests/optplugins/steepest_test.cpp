#include <cmath>

#include "optplugins/problems.h"
#include "optplugins/steepest/brent_line_minimise.h"
#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

using optplugin::BrentLineMinimise;
using optplugin::LineMinimum;
using optplugin::LineOutcome;

PluginLibrary& Steepest() { return PluginLibrary::Get("steepest"); }

TEST(BrentLineMinimise, ReturnCodes) {
  struct Case {
    const char* name;
    double a;
    double b;
    double tol;
    int maxIter;
    LineOutcome outcome;
    double alpha;  // NAN: not checked
    double alphaTolerance;
  };
  const double golden = (3.0 - std::sqrt(5.0)) * 0.5;
  const Case cases[] = {
      {"converges", 0.0, 1.0, 1e-3, 50, LineOutcome::Converged, 0.3, 1e-3},
      {"converges from the right end", 0.0, 1.0, 1e-6, 50, LineOutcome::Converged, 0.3, 1e-6},
      {"tolerance 0", 0.0, 1.0, 0.0, 50, LineOutcome::ToleranceNotPositive, NAN, 0.0},
      {"negative tolerance", 0.0, 1.0, -1.0, 50, LineOutcome::ToleranceNotPositive, NAN, 0.0},
      {"empty interval", 1.0, 1.0, 1e-3, 50, LineOutcome::EmptyInterval, NAN, 0.0},
      {"reversed interval", 1.0, 0.0, 1e-3, 50, LineOutcome::EmptyInterval, NAN, 0.0},
      {"no rounds", 0.0, 1.0, 1e-3, 0, LineOutcome::RoundLimitReached, golden, 0.0},
  };
  for (const Case& c : cases) {
    int evaluations = 0;
    const LineMinimum minimum = BrentLineMinimise(
        c.a, c.b,
        [&evaluations](double alpha) {
          ++evaluations;
          return (alpha - 0.3) * (alpha - 0.3);
        },
        c.tol, c.maxIter);
    EXPECT_EQ(minimum.outcome, c.outcome) << c.name;
    if (c.outcome == LineOutcome::ToleranceNotPositive || c.outcome == LineOutcome::EmptyInterval) {
      EXPECT_EQ(evaluations, 0) << c.name;
    }
    if (!std::isnan(c.alpha)) {
      EXPECT_NEAR(minimum.alpha, c.alpha, c.alphaTolerance) << c.name;
    }
  }
}

TEST(BrentLineMinimise, CapsTheRoundsAndReportsTheBestPoint) {
  int evaluations = 0;
  const LineMinimum minimum = BrentLineMinimise(
      0.0, 10.0,
      [&evaluations](double alpha) {
        ++evaluations;
        return std::fabs(alpha - 7.3);
      },
      1e-9, 5);
  EXPECT_EQ(minimum.outcome, LineOutcome::RoundLimitReached);
  EXPECT_EQ(evaluations, 6);
  EXPECT_EQ(minimum.value, std::fabs(minimum.alpha - 7.3));
  EXPECT_LT(minimum.value, std::fabs(0.0 + (3.0 - std::sqrt(5.0)) * 0.5 * 10.0 - 7.3));
}

TEST_F(PluginTest, SteepestReturnCodes) {
  {
    // No iterations: the start is evaluated once and the run gives up.
    TestHost host({2.0, 0.0});
    host.objective = problems::Bowl;
    host.Prepare(Steepest(), {{0, 0.5}});
    EXPECT_EQ(host.Optimise(Steepest()), 2);
    EXPECT_EQ(host.evaluated.size(), 1u);
    EXPECT_EQ(Steepest().GetObjF(), problems::Bowl(std::vector<double>{2.0, 0.0}));
    EXPECT_EQ(host.Result(Steepest()), (std::vector<double>{2.0, 0.0}));
  }
  {
    // A flat objective gives d = 0: the first trial repeats the start and the
    // run converges at once, without report or trace.
    CreateTrace();
    TestHost host({2.0, 0.0});
    host.Prepare(Steepest());
    EXPECT_EQ(host.Optimise(Steepest()), 0);
    EXPECT_EQ(host.evaluated.size(), 5u);
    EXPECT_EQ(host.evaluated.back(), (std::vector<double>{2.0, 0.0}));
    EXPECT_TRUE(host.progress.empty());
    EXPECT_TRUE(TraceLines().empty());
  }
}

TEST_F(PluginTest, SteepestWalksTenthsOfTheMaximalStep) {
  // f = -x falls all the way: nine trials at 0.1 .. 0.9 t_max, no line
  // search. Without a bound t_max is (d * 1.7976931348623158e307 - x) / d.
  TestHost host({1.0});
  host.objective = [](std::span<const double> v) { return -v[0]; };
  host.Prepare(Steepest(), {{0, 1.0}});
  EXPECT_EQ(host.Optimise(Steepest()), 2);
  ASSERT_EQ(host.evaluated.size(), 12u);
  for (int trial = 1; trial <= 9; ++trial) {
    EXPECT_NEAR(host.evaluated[2 + trial][0] / (trial * 1.7976931348623158e306), 1.0, 1e-3) << trial;
  }
  EXPECT_EQ(Steepest().GetOptParameter(0), host.evaluated.back()[0]);

  // With bounds, t_max stops the first parameter at its bound; the walk
  // never leaves the box.
  TestHost bounded({1.0, 1.0});
  SetFixedBounds(bounded.records[0], -2.0, 5.0);
  SetFixedBounds(bounded.records[1], -2.0, 21.0);
  bounded.objective = [](std::span<const double> v) { return -v[0] - v[1]; };
  bounded.Prepare(Steepest(), {{0, 1.0}});
  bounded.Optimise(Steepest());
  EXPECT_NEAR(bounded.evaluated[4][0], 1.4, 1e-9);
  EXPECT_NEAR(bounded.evaluated.back()[0], 1.0 + 0.9 * 4.0, 1e-9);
  EXPECT_LT(bounded.evaluated.back()[1], 21.0);
}

TEST_F(PluginTest, SteepestSearchesTheLineWhenTheObjectiveRises) {
  // From 0 towards the minimum at 3.2: the trials at 1, 2, 3 fall and the
  // one at 4 rises, so the line search refines [3, 4] in 5 rounds (6
  // evaluations) and the point it finds is evaluated once more.
  TestHost host({0.0});
  SetFixedBounds(host.records[0], -10.0, 10.0);
  host.objective = [](std::span<const double> v) { return (v[0] - 3.2) * (v[0] - 3.2); };
  host.Prepare(Steepest(), {{0, 1.0}, {1, 1e-9}});
  EXPECT_EQ(host.Optimise(Steepest()), 2);
  EXPECT_EQ(host.evaluated.size(), 1u + 2u + 4u + 6u + 1u);
  for (int trial = 1; trial <= 4; ++trial) EXPECT_NEAR(host.evaluated[2 + trial][0], trial, 1e-3) << trial;
  for (std::size_t e = 7; e < 13; ++e) {
    EXPECT_GT(host.evaluated[e][0], 3.0 - 1e-3) << e;
    EXPECT_LT(host.evaluated[e][0], 4.0 + 1e-3) << e;
  }
  EXPECT_NEAR(Steepest().GetOptParameter(0), 3.2, 1e-6);
  EXPECT_EQ(host.values[0], Steepest().GetOptParameter(0));
  EXPECT_EQ(host.progress, (std::vector<double>{Steepest().GetObjF()}));
}

// Forward differences of 0.1 % and a line search of at most 5 rounds make the
// method a coarse one: with its default tolerance it gets from 52 to below
// 0.01 and stops; much smaller tolerances only make it wander near the
// minimum.
TEST_F(PluginTest, SteepestConvergesOnABowl) {
  TestHost host({-1.0, 2.0});
  SetFixedBounds(host.records[0], -10.0, 10.0);
  SetFixedBounds(host.records[1], -10.0, 10.0);
  host.objective = problems::Bowl;
  host.Prepare(Steepest(), {{0, 500.0}});
  EXPECT_EQ(host.Optimise(Steepest()), 0);
  EXPECT_NEAR(Steepest().GetOptParameter(0), 3.0, 0.05);
  EXPECT_NEAR(Steepest().GetOptParameter(1), -1.0, 0.05);
  EXPECT_LT(Steepest().GetObjF(), 0.01);
  // The host's values end on the result point.
  EXPECT_EQ(host.values, host.Result(Steepest()));
}

}  // namespace
}  // namespace plexa::testing
