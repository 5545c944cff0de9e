/*
 * Runs the dampfit library on small problems with known outcomes and checks the point it reports,
 * the evaluations it asks for and the trace it writes. A case builds a host from start values,
 * sets bounds and callbacks, passes method parameters as index and value pairs to Prepare, and
 * then calls Optimise for a general objective or SolveLsq for residuals. Results are read from the
 * library, since the host's own values can be left on a rejected trial. Exact evaluation counts
 * matter in several cases, so a change to the order or number of differences shows up here.
 */
#include <cmath>

#include "optplugins/problems.h"
#include "optplugins/test_host.h"

namespace plexa::testing {
namespace {

PluginLibrary& Dampfit() { return PluginLibrary::Get("dampfit"); }

// Splits at whitespace, so the space that ends a trace line adds no empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) fields.push_back(field);
  return fields;
}

TEST_F(PluginTest, DampfitWithoutIterationsEvaluatesTheStartOnce) {
  CreateTrace();
  TestHost host({1.5, -0.25});
  host.objective = [](std::span<const double>) { return 2.5; };
  // 0.5 is accepted as a positive limit and cut to 0 iterations, which leaves just the evaluation
  // of the start.
  host.Prepare(Dampfit(), {{0, 0.5}});
  EXPECT_EQ(host.Optimise(Dampfit()), 0);
  EXPECT_EQ(host.evaluated.size(), 1u);
  EXPECT_EQ(host.Result(Dampfit()), (std::vector<double>{1.5, -0.25}));
  EXPECT_EQ(Dampfit().GetObjF(), 2.5);
  // The fields are the iteration, the objective, the damping and then the parameters.
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{"0 2.5 1 1.5 -0.25 "}));
}

struct BoundCase {
  const char* name;
  double start;
  double target;  // the unbounded minimum
  // A lambda without captures, so the storage for a reference bound is handed in. The record keeps
  // that address, which is why the loop declares the variable outside the lambda and keeps it
  // alive through Optimise.
  void (*bound)(OptParamRecord&, double* reference);
  double expected;
};

// Each quadratic draws the trial past the bound, and the result must equal the bound exactly. The
// relative cases read both value fields: 2 * (1 + 0.5) = 3 is the upper limit, and -2 * (1 - 0.5)
// = -1 the lower one.
TEST_F(PluginTest, DampfitTrialsStopAtEveryKindOfBound) {
  const BoundCase cases[] = {
      {"upper fixed", 1.0, 10.0, [](OptParamRecord& r, double*) { r.upperKind = BoundFixed, r.upperValue = 5.0; }, 5.0},
      {"upper fixed exclusive", 1.0, 10.0,
       [](OptParamRecord& r, double*) { r.upperKind = BoundFixed, r.upperValue = 5.0, r.upperExclusive = 1; },
       5.0 - kEps},
      {"upper exclusive 1", 0.5, 10.0,
       [](OptParamRecord& r, double*) { r.upperKind = BoundFixed, r.upperValue = 1.0, r.upperExclusive = 1; },
       1.0 - kEps},
      {"upper reference", 1.0, 10.0,
       [](OptParamRecord& r, double* ref) { *ref = 4.0, r.upperKind = BoundReference, r.upperRef = ref; }, 4.0},
      {"upper relative", 1.0, 10.0,
       [](OptParamRecord& r, double*) { r.upperKind = BoundRelative, r.lowerValue = 2.0, r.upperValue = 0.5; }, 3.0},
      {"lower fixed", 1.0, -10.0, [](OptParamRecord& r, double*) { r.lowerKind = BoundFixed, r.lowerValue = -5.0; },
       -5.0},
      {"lower fixed exclusive", 1.0, -10.0,
       [](OptParamRecord& r, double*) { r.lowerKind = BoundFixed, r.lowerValue = -5.0, r.lowerExclusive = 1; },
       -5.0 + kEps * 1.0},
      {"lower reference", 1.0, -10.0,
       [](OptParamRecord& r, double* ref) { *ref = -4.0, r.lowerKind = BoundReference, r.lowerRef = ref; }, -4.0},
      {"lower relative", 1.0, -10.0,
       [](OptParamRecord& r, double*) { r.lowerKind = BoundRelative, r.lowerValue = -2.0, r.upperValue = 0.5; }, -1.0},
  };
  for (const BoundCase& c : cases) {
    double reference = 0.0;
    TestHost host({c.start});
    c.bound(host.records[0], &reference);
    const double target = c.target;
    host.objective = [target](std::span<const double> v) { return (v[0] - target) * (v[0] - target); };
    host.Prepare(Dampfit());
    host.Optimise(Dampfit());
    EXPECT_EQ(Dampfit().GetOptParameter(0), c.expected) << c.name;
  }
}

TEST_F(PluginTest, DampfitUnboundedOrUnknownKindsReachTheMinimum) {
  for (int kind : {static_cast<int>(BoundNone), 0, 99}) {
    TestHost host({1.0});
    host.records[0].upperKind = kind;
    host.records[0].lowerKind = kind;
    host.objective = [](std::span<const double> v) { return (v[0] - 10.0) * (v[0] - 10.0) + 1.0; };
    host.Prepare(Dampfit());
    host.Optimise(Dampfit());
    // The forward difference of this parabola vanishes where v and 1.001 v lie equally far from
    // 10, at about 9.995, so the run settles there and the margin has to allow for it.
    EXPECT_NEAR(Dampfit().GetOptParameter(0), 10.0, 0.02) << kind;
  }
}

TEST_F(PluginTest, DampfitUndoesARejectedTrialAndRaisesTheDamping) {
  CreateTrace();
  TestHost host({2.0});
  // The undamped Newton step from 2 overshoots to about -3, which is worse;
  // four times the damping lands near the minimum at 0.
  host.objective = [](std::span<const double> v) { return std::sqrt(1.0 + v[0] * v[0]); };
  host.Prepare(Dampfit());
  host.Optimise(Dampfit());
  const std::vector<std::string> lines = TraceLines();
  ASSERT_GE(lines.size(), 3u);
  // At 2 the slope is about 0.894 and the curvature 0.0894, a plain Newton step of 10. The trials
  // fit a curvature multiplied by 1 + damping: damping 1 halves the step to 5 and lands near -3,
  // damping 4 cuts it to 2 and lands near 0. The first line is the start.
  const char* lambdas[] = {"1", "1", "4"};
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::string> fields = Fields(lines[i]);
    ASSERT_EQ(fields.size(), 4u) << lines[i];
    // A repeated trial belongs to the same iteration, so the counter has not moved.
    EXPECT_EQ(fields[0], "0") << lines[i];
    EXPECT_EQ(fields[2], lambdas[i]) << lines[i];
  }
  EXPECT_LT(std::stod(Fields(lines[1])[3]), -2.0);
  EXPECT_NEAR(Dampfit().GetOptParameter(0), 0.0, 1e-3);
}

TEST_F(PluginTest, DampfitResultIsTheLastAcceptedPointWhileTheHostHoldsTheRejectedTrial) {
  TestHost host({2.0});
  // Better nowhere but at the start: every trial is rejected until the
  // damping passes 1e80.
  host.objective = [](std::span<const double> v) { return v[0] == 2.0 ? 1.0 : 2.0; };
  host.Prepare(Dampfit());
  EXPECT_EQ(host.Optimise(Dampfit()), 0);
  EXPECT_EQ(Dampfit().GetOptParameter(0), 2.0);
  EXPECT_EQ(Dampfit().GetObjF(), 1.0);
  // The rejected trial is not written back to the host, so a caller who wants the fitted values
  // has to fetch them with GetOptParameter instead of reading its own variables.
  EXPECT_NE(host.values[0], 2.0);
  EXPECT_TRUE(host.progress.empty());
}

TEST_F(PluginTest, DampfitDifferencesRestoreTheExactValue) {
  TestHost host({-0.0, 1.0});
  host.objective = [](std::span<const double> v) { return v[0] * v[0] + (v[1] - 2.0) * (v[1] - 2.0); };
  host.Prepare(Dampfit(), {{0, 1.0}});
  host.Optimise(Dampfit());
  // The start and the 9 evaluations of the matrix: parameter 0 is perturbed
  // to 1e-7 (and from there by 0.1 %), and is -0.0 again everywhere else.
  ASSERT_GE(host.evaluated.size(), 10u);
  int perturbed = 0;
  for (std::size_t e = 0; e < 10; ++e) {
    const double v = host.evaluated[e][0];
    // Holds for both zeros, so the sign bit has to tell the restored -0.0 from a plain 0.0.
    if (v == 0.0) {
      EXPECT_TRUE(std::signbit(v)) << "evaluation " << e;
    } else {
      EXPECT_TRUE(v == 1e-7 || v == 1.001 * 1e-7) << "evaluation " << e << " " << v;
      ++perturbed;
    }
  }
  // The nine evaluations are three groups of a base point and two differences. Parameter 0 is
  // moved once in the group at the start, three times in the group where it is itself displaced,
  // and once in the group for parameter 1.
  EXPECT_EQ(perturbed, 5);
}

TEST_F(PluginTest, DampfitLeastSquaresWithoutResidualsRepeatsTheStart) {
  TestHost host({1.0, 2.0});
  host.residuals = [](std::span<const double>, std::span<double>) { return 3.0; };
  host.Prepare(Dampfit(), {}, 0);
  EXPECT_EQ(host.SolveLsq(Dampfit(), 0), 0);
  // The start, then three times the residuals at x and their 2 differences
  // plus the trial, which repeats the start and counts as a small step.
  EXPECT_EQ(host.evaluated.size(), 13u);
  // A trial that merely equals the current objective is accepted, so all three are reported.
  EXPECT_EQ(host.progress.size(), 3u);
  EXPECT_EQ(host.Result(Dampfit()), (std::vector<double>{1.0, 2.0}));
}

TEST_F(PluginTest, DampfitLeastSquaresAcceptsANaNObjectiveWhereOptimiseRejectsIt) {
  for (bool leastSquares : {false, true}) {
    TestHost host({1.0});
    // Counts the calls of one run. Optimise makes 1 for the start and 4 for the matrix, so call 6
    // is the first trial; SolveLsq makes the start, the residuals at x and one difference, so its
    // first trial is call 4.
    int calls = 0;
    // Finite at the start and in the differences, NaN at every trial.
    host.objective = [&calls](std::span<const double>) { return ++calls > 5 ? NAN : 1.0; };
    host.residuals = [&calls](std::span<const double>, std::span<double> r) {
      r[0] = 1.0;
      return ++calls > 3 ? NAN : 1.0;
    };
    host.Prepare(Dampfit(), {{0, 1.0}}, 1);
    if (leastSquares) {
      host.SolveLsq(Dampfit(), 1);
    } else {
      host.Optimise(Dampfit());
    }
    EXPECT_EQ(std::isnan(Dampfit().GetObjF()), leastSquares) << leastSquares;
  }
}

// The derivatives are forward differences with a step of 0.1 % of each
// value, so a general objective converges to where the difference quotients
// vanish, a little off the true minimum; least squares, whose residuals
// vanish at the fit, does not carry that bias.
TEST_F(PluginTest, DampfitConvergesOnStandardProblems) {
  {
    TestHost host({-1.2, 1.0});
    host.objective = problems::Rosenbrock;
    // Index 1 is the tolerance; 1e-12 keeps small steps from ending the run before it has
    // converged.
    host.Prepare(Dampfit(), {{0, 500.0}, {1, 1e-12}});
    host.Optimise(Dampfit());
    // Down into the valley and along it, from 24.2.
    EXPECT_LT(Dampfit().GetObjF(), 0.05);
    EXPECT_GT(Dampfit().GetOptParameter(0), 0.7);
  }
  {
    TestHost host({-1.0, 2.0});
    host.objective = problems::Bowl;
    host.Prepare(Dampfit(), {{0, 200.0}, {1, 1e-12}});
    host.Optimise(Dampfit());
    EXPECT_NEAR(Dampfit().GetOptParameter(0), 3.0, 2e-3);
    EXPECT_NEAR(Dampfit().GetOptParameter(1), -1.0, 2e-3);
  }
  {
    TestHost host({3.0, 0.1});
    SetFixedBounds(host.records[0], 0.1, 100.0);
    SetFixedBounds(host.records[1], 0.01, 5.0);
    host.objective = problems::DecaySumOfSquares;
    host.Prepare(Dampfit(), {{0, 200.0}, {1, 1e-12}});
    host.Optimise(Dampfit());
    EXPECT_NEAR(Dampfit().GetOptParameter(0), 5.0, 1e-2);
    EXPECT_NEAR(Dampfit().GetOptParameter(1), 0.3, 1e-3);
  }
}

TEST_F(PluginTest, DampfitLeastSquaresSolvesRosenbrock) {
  TestHost host({-1.2, 1.0});
  // The callback has to do both: fill the residuals and return their sum of squares. Both
  // residuals are zero at (1, 1), so errors in the differences fade near the fit and 1e-6 can be
  // asked for.
  host.residuals = [](std::span<const double> v, std::span<double> r) {
    r[0] = 10.0 * (v[1] - v[0] * v[0]);
    r[1] = 1.0 - v[0];
    return r[0] * r[0] + r[1] * r[1];
  };
  host.Prepare(Dampfit(), {{0, 200.0}, {1, 1e-12}}, 2);
  host.SolveLsq(Dampfit(), 2);
  EXPECT_NEAR(Dampfit().GetOptParameter(0), 1.0, 1e-6);
  EXPECT_NEAR(Dampfit().GetOptParameter(1), 1.0, 1e-6);
  EXPECT_LT(Dampfit().GetObjF(), 1e-12);
  EXPECT_FALSE(host.progress.empty());
  EXPECT_EQ(host.progress.back(), Dampfit().GetObjF());
}

TEST_F(PluginTest, DampfitLeastSquaresReachesTheCertifiedMisra1aFit) {
  for (const std::vector<double>& start : {std::vector<double>{500.0, 1e-4}, std::vector<double>{250.0, 5e-4}}) {
    TestHost host(start);
    host.residuals = problems::Misra1aResiduals;
    host.Prepare(Dampfit(), {{0, 500.0}, {1, 1e-12}}, 14);
    host.SolveLsq(Dampfit(), 14);
    // The two parameters differ by several orders of magnitude, so the fit is judged by ratios;
    // one absolute margin would be too strict for the first or meaningless for the second.
    EXPECT_NEAR(Dampfit().GetOptParameter(0) / problems::kMisra1aB1, 1.0, 1e-4) << start[0];
    EXPECT_NEAR(Dampfit().GetOptParameter(1) / problems::kMisra1aB2, 1.0, 1e-4) << start[0];
    EXPECT_NEAR(Dampfit().GetObjF() / problems::kMisra1aRss, 1.0, 1e-5) << start[0];
  }
}

}  // namespace
}  // namespace plexa::testing
