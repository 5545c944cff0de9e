// The shared helpers without library state, tested directly.

#include <bit>
#include <cmath>
#include <limits>

#include "optplugins/common/bounds.h"
#include "optplugins/common/forward_difference.h"
#include "optplugins/common/method_parameters.h"
#include "optplugins/common/trace_file.h"
#include "optplugins/test_host.h"

namespace plexa::optplugin {
namespace {

using plexa::testing::kEps;
using plexa::testing::kLargest;
using plexa::testing::MakeRecord;

// One pair of bound kinds with the limits expected from it. For BoundFixed the value fields are
// the limits. For BoundRelative the first is the centre and the second the fraction of it to
// either side, so 2.0 and 0.5 give 2 * (1 - 0.5) = 1 and 2 * (1 + 0.5) = 3.
struct BoundsCase {
  const char* name;
  int lowerKind;
  int upperKind;
  double lowerValue;
  double upperValue;
  double expectedLower;
  double expectedUpper;
};

TEST(OptPluginBounds, EvaluatesEveryKind) {
  const BoundsCase cases[] = {
      {"fixed", BoundFixed, BoundFixed, -2.0, 7.0, -2.0, 7.0},
      {"relative", BoundRelative, BoundRelative, 2.0, 0.5, 1.0, 3.0},
      {"none", BoundNone, BoundNone, -2.0, 7.0, -kLargest, kLargest},
      {"unknown kinds", 0, 17, -2.0, 7.0, -kLargest, kLargest},
  };
  for (const BoundsCase& c : cases) {
    double unused = 0.0;
    OptParamRecord record = MakeRecord(&unused);
    record.lowerKind = c.lowerKind;
    record.upperKind = c.upperKind;
    record.lowerValue = c.lowerValue;
    record.upperValue = c.upperValue;
    EXPECT_EQ(LowerBound(record), c.expectedLower) << c.name;
    EXPECT_EQ(UpperBound(record), c.expectedUpper) << c.name;
  }
}

// A reference bound is read through its pointer at the time of the call: 4.0 is cut to 1.0 while
// upper is 1.0 and passes once upper is 6.0, although the record itself has not changed.
TEST(OptPluginBounds, ReferenceBoundsFollowTheReferencedValue) {
  double value = 0.0;
  double lower = -1.0;
  double upper = 1.0;
  OptParamRecord record = MakeRecord(&value);
  record.lowerKind = BoundReference;
  record.lowerRef = &lower;
  record.upperKind = BoundReference;
  record.upperRef = &upper;
  EXPECT_EQ(ClampToBounds(4.0, record), 1.0);
  upper = 6.0;
  lower = -0.5;
  EXPECT_EQ(ClampToBounds(4.0, record), 4.0);
  EXPECT_EQ(ClampToBounds(-3.0, record), -0.5);
}

struct ClampCase {
  const char* name;
  double lower;
  int lowerExclusive;
  double upper;
  int upperExclusive;
  double value;
  double expected;
};

// An exclusive bound puts the result kEps inside it, also for a value exactly on the bound; an
// inclusive one hands back the bound itself. Results are compared exactly, so the expected values
// apply the same nudge.
TEST(OptPluginBounds, ClampsTrialValues) {
  const ClampCase cases[] = {
      {"inside", 0.0, 0, 5.0, 0, 2.0, 2.0},
      {"inside exclusive", 0.0, 1, 5.0, 1, 2.0, 2.0},
      {"above inclusive", 0.0, 0, 5.0, 0, 7.0, 5.0},
      {"on inclusive upper", 0.0, 0, 5.0, 0, 5.0, 5.0},
      {"on exclusive upper", 0.0, 0, 0.5, 1, 0.5, 0.5 - kEps},
      {"above exclusive upper", 0.0, 0, 0.5, 1, 9.0, 0.5 - kEps},
      {"below inclusive", -1.0, 0, 5.0, 0, -7.0, -1.0},
      {"on inclusive lower", -1.0, 0, 5.0, 0, -1.0, -1.0},
      {"on exclusive lower", -1.0, 1, 5.0, 0, -1.0, -1.0 + kEps},
      {"below exclusive lower", 2.0, 1, 5.0, 0, -7.0, 2.0 + kEps},
      // The nudge is absolute: it vanishes against a bound of large magnitude.
      {"exclusive large bound", 0.0, 0, 1e6, 1, 2e6, 1e6},
      // Once the upper bound moved the value, the lower one is not looked at.
      {"crossed bounds", 10.0, 0, 5.0, 0, 7.0, 5.0},
      {"crossed bounds below both", 10.0, 0, 5.0, 0, 3.0, 10.0},
  };
  for (const ClampCase& c : cases) {
    double unused = 0.0;
    OptParamRecord record = MakeRecord(&unused);
    record.lowerKind = BoundFixed;
    record.lowerValue = c.lower;
    record.lowerExclusive = c.lowerExclusive;
    record.upperKind = BoundFixed;
    record.upperValue = c.upper;
    record.upperExclusive = c.upperExclusive;
    EXPECT_EQ(ClampToBounds(c.value, record), c.expected) << c.name;
  }
}

// ForwardDifference is given a plain function without arguments, so Parabola reaches the parameter
// and reports its calls through these globals. Each test points g_parameter at its own local value
// before the call.
double* g_parameter = nullptr;
std::vector<double> g_seen;
// f(v) = v^2 + 3 v, recording the values it sees.
double Parabola() {
  g_seen.push_back(*g_parameter);
  return *g_parameter * *g_parameter + 3.0 * *g_parameter;
}

TEST(OptPluginForwardDifference, PerturbsRelativelyAndRestoresTheExactValue) {
  struct Case {
    double v;
    double perturbed;
  };
  // A nonzero value is multiplied by 1.001, so -3.5 moves away from zero to -3.5035; a zero of
  // either sign has no relative step and becomes 1e-7 instead.
  const Case cases[] = {{2.0, 2.002}, {-3.5, -3.5035}, {0.0, 1e-7}, {-0.0, 1e-7}};
  for (const Case& c : cases) {
    double value = c.v;
    OptParamRecord record = MakeRecord(&value);
    record.upperKind = BoundFixed;  // perturbed values are not clamped
    record.upperValue = c.v;
    g_parameter = &value;
    g_seen.clear();
    // Computed without Parabola, so that g_seen holds just the helper's own calls, of which there
    // must be one.
    const double reference = c.v * c.v + 3.0 * c.v;
    const double derivative = ForwardDifference(record, &Parabola, reference);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0], c.perturbed) << c.v;
    // Compares bits because -0.0 == 0.0 holds: subtracting the step again could lose the last
    // digits, and writing back a plain zero would lose the sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.v)) << c.v;
    const double expected = c.v == 0.0 ? (g_seen[0] * g_seen[0] + 3.0 * g_seen[0] - reference) * 1e7
                                       : (g_seen[0] * g_seen[0] + 3.0 * g_seen[0] - reference) / (0.001 * g_seen[0]);
    EXPECT_EQ(derivative, expected) << c.v;
  }
}

TEST(OptPluginForwardDifference, DividesByAThousandthOfThePerturbedValue) {
  double value = 1000.0;
  OptParamRecord record = MakeRecord(&value);
  g_parameter = &value;
  // f(1001) - f(1000) = 2004; 0.001 * 1001 = 1.001.
  // Dividing by the step (1.0) would give about 2004.
  EXPECT_NEAR(ForwardDifference(record, &Parabola, 1000.0 * 1000.0 + 3000.0), 2004.0 / 1.001, 1e-6);
}

TEST(OptPluginMethodParameters, IterationLimitsAndTolerances) {
  struct Case {
    double value;
    int expectedLimit;
  };
  // Fractions are cut off, and values above the int range stop at its maximum, where a bare cast
  // would be undefined. Zero, negatives and NaN leave the limit at 42, yet 0.5 counts as positive
  // and gives 0 iterations.
  const Case cases[] = {{0.5, 0},  {7.9, 7},   {0.0, 42}, {-3.0, 42},
                        {NAN, 42}, {1e300, std::numeric_limits<int>::max()}, {INFINITY, std::numeric_limits<int>::max()}};
  for (const Case& c : cases) {
    int limit = 42;
    SetIterationLimit(limit, c.value);
    EXPECT_EQ(limit, c.expectedLimit) << c.value;
  }
  double tolerance = 0.1;
  // Zero, NaN and negatives must leave the old value in place, while a positive as tiny as 1e-300
  // is still taken.
  SetPositive(tolerance, 0.0);
  SetPositive(tolerance, NAN);
  SetPositive(tolerance, -1.0);
  EXPECT_EQ(tolerance, 0.1);
  SetPositive(tolerance, 1e-300);
  EXPECT_EQ(tolerance, 1e-300);
}

class TraceFileTest : public plexa::testing::PluginTest {};

TEST_F(TraceFileTest, WritesFieldsAsPrintfDoesInTheCLocale) {
  const double values[] = {0.0,    -0.0,     1.0,      2.5,    1e-5,     0.0001, 123456.0, 1234567.0, 100000.0,
                           1e6,    1e100,    -3.25e-7, 1.0 / 3, 5e-324,   1.7976931348623157e308,
                           INFINITY, -INFINITY, NAN};
  CreateTrace();
  TraceFile trace;
  trace.Start();
  ASSERT_TRUE(trace.IsOn());
  // 4294967295 is the largest 32-bit unsigned value and would show as -1 if printed signed. The
  // values are split over both arguments, which have to run on as one sequence with a space behind
  // each field.
  trace.WriteLine(4294967295u, {values[0], values[1]}, std::span<const double>(values + 2, std::size(values) - 2));
  std::string expected = "4294967295 ";
  for (double value : values) {
    char field[64];
    std::snprintf(field, sizeof field, "%lg ", value);
    expected += field;
  }
  EXPECT_EQ(TraceLines(), (std::vector<std::string>{expected}));
}

// Tracing is switched on by the file being there beforehand: Start must not create it, and
// WriteLine must do nothing while the trace is off.
TEST_F(TraceFileTest, StaysOffWithoutTheFile) {
  TraceFile trace;
  trace.Start();
  EXPECT_FALSE(trace.IsOn());
  trace.WriteLine(0, {1.0}, {});
  EXPECT_FALSE(TraceExists());
}

}  // namespace
}  // namespace plexa::optplugin
