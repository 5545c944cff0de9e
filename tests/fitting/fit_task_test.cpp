#include "fitting/fit_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "fitting/optimise_task.h"
#include "fitting_fixture.h"

namespace plexa {
namespace {

using testing::Bounded;
using testing::Item;
using testing::LoadBuiltPlugin;

class FitTaskTest : public testing::ExchangeFitTest {
 protected:
  FitResult Fit(ModelDocument& document, const std::string& pluginName, std::vector<double> methodParameters) {
    plugin_ = LoadBuiltPlugin(pluginName);
    TaskRunOptions options;
    options.plugin = plugin_.get();
    options.methodParameters = std::move(methodParameters);
    options.integration.relativeTolerance = 1e-9;
    options.integration.absoluteTolerance = 1e-14;
    return RunFitTask(document, options);
  }

  std::unique_ptr<PluginLibrary> plugin_;
};

TEST_F(FitTaskTest, LevenbergMarquardtRecoversTheConstantsAndItsErrorsCoverThem) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  const FitResult result = Fit(document, "dampfit", {200, 1e-9});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  ASSERT_EQ(result.adjusted.size(), 2u);
  EXPECT_EQ(result.residualCount, 40);
  const double truth[] = {kTrueK1, kTrueK2};
  for (int i = 0; i < 2; ++i) {
    const AdjustedResult& fitted = result.adjusted[i];
    EXPECT_NEAR(fitted.value, truth[i], 0.03 * truth[i]) << fitted.title;
    // Three standard errors cover the truth, and the errors are of the
    // size 1 % noise on 40 values gives, not zero or huge.
    EXPECT_LT(std::fabs(fitted.value - truth[i]), 3 * fitted.standardError) << fitted.title;
    EXPECT_GT(fitted.standardError, 1e-4 * truth[i]);
    EXPECT_LT(fitted.standardError, 0.05 * truth[i]);
  }
  // Both constants shape the approach to equilibrium: strongly, not fully,
  // correlated.
  EXPECT_DOUBLE_EQ(result.correlation[0], 1.0);
  EXPECT_GT(std::fabs(result.correlation[1]), 0.3);
  EXPECT_LT(std::fabs(result.correlation[1]), 0.999);
  // The document's model holds the result, and the residuals match it.
  EXPECT_EQ(document.model.steps[0].parameters[0], result.adjusted[0].value);
  double sum = 0;
  for (const double residual : result.residuals) sum += residual * residual;
  EXPECT_NEAR(sum, result.objective, 1e-12);
}

struct MethodCase {
  const char* plugin;
  std::vector<double> methodParameters;
};

class OtherMethodsTest : public FitTaskTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(OtherMethodsTest, ReachTheSameMinimum) {
  ModelDocument reference(Context());
  SetUpExchangeFit(reference);
  const FitResult best = Fit(reference, "dampfit", {200, 1e-9});
  ASSERT_TRUE(best.errors.empty());

  ModelDocument document(Context());
  SetUpExchangeFit(document);
  // The random search draws within the bounds, from a seed the clock
  // chooses: a box of half the truth on either side keeps its best of 5,000
  // draws within 2 % of the minimum in every run tried, and the start lies
  // inside the box for the other methods.
  std::vector<FitParameter>& parameters = document.tasks.fitParameters;
  parameters[0].minD = 0.5, parameters[0].maxD = 1.5;
  parameters[1].minD = 0.25, parameters[1].maxD = 0.75;
  document.model.steps[0].parameters[0] = 1.4;
  document.model.steps[0].parameters[1] = 0.3;
  const FitResult result = Fit(document, GetParam().plugin, GetParam().methodParameters);
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(result.adjusted[i].value, best.adjusted[i].value, 0.05 * best.adjusted[i].value)
        << result.adjusted[i].title;
  }
}

INSTANTIATE_TEST_SUITE_P(Plugins, OtherMethodsTest,
                         ::testing::Values(MethodCase{"steepest", {500, 1e-10}}, MethodCase{"patwalk", {500, 1e-8, 0.5}},
                                           MethodCase{"dicefit", {5000}}),
                         [](const auto& info) { return std::string(info.param.plugin); });

// k1 may not reach its true value 1: the fit ends on the bound, a fixed
// one or (MaxType 4) 25 % around the start of 2, strict or not.
TEST_F(FitTaskTest, BoundsHoldTheResultAwayFromTheTruth) {
  const struct {
    int32_t maxType;
    double maxD;
    bool strict;
    double bound;
  } cases[] = {{FitParameter::UpperNumber, 0.8, false, 0.8}, {FitParameter::UpperNumber, 0.8, true, 0.8},
               {FitParameter::RelativeRange, 0.25, false, 1.5}};
  for (const auto& c : cases) {
    ModelDocument document(Context());
    SetUpExchangeFit(document);
    FitParameter& k1 = document.tasks.fitParameters[0];
    k1.maxType = c.maxType;
    k1.maxD = c.maxD;
    k1.minIneq = k1.maxIneq = c.strict;
    const FitResult result = Fit(document, "dampfit", {200, 1e-9});
    ASSERT_TRUE(result.errors.empty());
    const double k1Found = result.adjusted[0].value;
    if (c.maxType == FitParameter::RelativeRange) {
      EXPECT_GE(k1Found, c.bound);
      EXPECT_LT(k1Found, c.bound * 1.01);
    } else {
      EXPECT_LE(k1Found, c.bound);
      EXPECT_GT(k1Found, c.bound * 0.95);
    }
    if (c.strict) {
      EXPECT_LT(k1Found, c.bound);
    }
  }
}

TEST_F(FitTaskTest, ABoundThatIsAnotherQuantityFollowsItsValue) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  // k2 alone is fitted, bounded above by the volume of the compartment,
  // 0.3 in place of its 1: the fit ends on that bound, below k2's truth 0.5.
  document.tasks.fitParameters.erase(document.tasks.fitParameters.begin());
  document.model.steps[0].parameters[0] = kTrueK1;
  FitParameter& k2 = document.tasks.fitParameters[0];
  k2.maxType = FitParameter::UpperItem;
  k2.upperItem = Item("V(cell)", 5, "cell");
  document.model.compartments[0].volume = 0.3;
  const FitResult result = Fit(document, "patwalk", {500, 1e-9, 0.5});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_LE(result.adjusted[0].value, 0.3);
  EXPECT_GT(result.adjusted[0].value, 0.29);
}

TEST_F(FitTaskTest, AdjustableConcentrationAndMissingValues) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  // Only A is measured, every other point left out, and the fit also finds
  // A's initial concentration from a start of 0.6.
  std::ofstream sparse(folder_ / "sparse.txt");
  sparse.precision(12);
  for (const double t : {0.5, 1.0, 1.5, 2.0, 3.0, 5.0}) {
    sparse << t << ',';
    if (t != 1.0 && t != 2.0) sparse << ExchangeA(t, kTrueK1, kTrueK2);
    sparse << '\n';
  }
  sparse.close();
  document.tasks.fitDataFile = "sparse.txt";
  document.tasks.fitSeparator = ',';
  document.tasks.fitYItems = {Item("[A]", 1, "A")};
  document.tasks.fitParameters.pop_back();
  document.model.steps[0].parameters[1] = kTrueK2;
  document.model.metabolites[0].concentration = 0.6;
  document.tasks.adjConcentrations = {Bounded(Item("[A]", 1, "A"), 0.1, 5)};
  const FitResult result = Fit(document, "dampfit", {200, 1e-10});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_EQ(result.residualCount, 4);
  EXPECT_NEAR(result.adjusted[0].value, kTrueK1, 0.01);
  EXPECT_NEAR(result.adjusted[1].value, 1.0, 0.01);
  EXPECT_TRUE(std::isnan(result.residuals[1]));
}

TEST_F(FitTaskTest, EveryUnusableItemIsNamedAtOnce) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  TaskSections& tasks = document.tasks;
  tasks.fitDyn = false;
  tasks.fitYItems.push_back(Item("[C]", 1, "C"));
  tasks.fitYItems.push_back(Item("e", 6, "R1"));
  tasks.fitParameters.push_back(Bounded(Item("R1.k9", 3, "R1"), 0, 1));
  tasks.fitParameters.push_back(Bounded(Item("J(R1)", 4, "R1"), 0, 1));
  const FitResult result = Fit(document, "dampfit", {});
  const std::vector<std::string> expected = {
      "the Fitting task fits steady states (FitDyn=0) but has no X item: the X items name the quantities each data "
      "row sets before its steady state",
      "Y item 3: the item '[C]' names the metabolite 'C', which the model does not have",
      "Y item 4: the item 'e' is of type 6 (an elasticity), which this command does not compute",
      "parameter 3: the item 'R1.k9' names the parameter 'k9', which step R1 does not have",
      "parameter 4: the item 'J(R1)' is a result of a run and cannot be set",
  };
  EXPECT_EQ(result.errors, expected);
}

TEST_F(FitTaskTest, DataFileProblemsAreReported) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  std::ofstream(folder_ / "negative.txt") << "-1 0.5 0.5\n1 0.4 0.6\n";
  document.tasks.fitDataFile = "negative.txt";
  FitResult result = Fit(document, "dampfit", {});
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0], "data row 1: the time must be a finite number from 0 up, not -1");
  document.tasks.fitDataFile = "absent.txt";
  result = Fit(document, "dampfit", {});
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("cannot read the data file"), std::string::npos);
}

// A <-> B settles at A = k2 / (k1 + k2) x (A + B): rows that set the
// initial A to four values and give A at the steady state determine k2.
TEST_F(FitTaskTest, SteadyStateFitSetsEachRowsConditions) {
  ModelDocument document(Context());
  SetUpExchangeFit(document);
  std::ofstream conditions(folder_ / "steady.txt");
  conditions.precision(12);
  for (const double total : {0.5, 1.0, 2.0, 4.0}) conditions << total << ' ' << total * kTrueK2 / (kTrueK1 + kTrueK2) << '\n';
  conditions.close();
  TaskSections& tasks = document.tasks;
  tasks.fitDyn = false;
  tasks.fitDataFile = "steady.txt";
  tasks.fitXItems = {Item("[A]i", 2, "A")};
  tasks.fitYItems = {Item("[A]", 1, "A")};
  tasks.fitParameters.erase(tasks.fitParameters.begin());
  document.model.steps[0].parameters[0] = kTrueK1;
  const FitResult result = Fit(document, "dampfit", {200, 1e-10});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_NEAR(result.adjusted[0].value, kTrueK2, 1e-6);
  EXPECT_EQ(result.residualCount, 4);
  // Each row's condition was put back: the model keeps its own initial A.
  EXPECT_EQ(document.model.metabolites[0].concentration, 1.0);
}

// A 1 x 3 grid of unconnected exchange units whose forward constants all
// follow unit 1's through parameter links: fitting unit 2's time course
// finds the one shared constant.
TEST_F(FitTaskTest, LinkedParameterOfAMultiUnitModel) {
  ModelDocument document(Context());
  LoadExchange(document);
  std::ofstream data(folder_ / "unit.txt");
  data.precision(12);
  for (int i = 1; i <= 10; ++i) data << 0.5 * i << ' ' << ExchangeA(0.5 * i, 0.7, 0.5) << '\n';
  data.close();
  // Extending keeps the names of the base with the unit's suffix.
  Model& model = document.model;
  ASSERT_TRUE(testing::BuildGridForTest(document, 1, 3));
  ASSERT_EQ(model.steps[0].name, "R1_1,1");
  TaskSections& tasks = document.tasks;
  tasks.fitDataFile = "unit.txt";
  tasks.fitSeparator = ' ';
  tasks.fitParameters = {Bounded(Item("R1_1,1.k1", 3, "R1_1,1"), 0.01, 10)};
  for (const char* unit : {"R1_1,2", "R1_1,3"}) {
    ParameterLink link;
    link.first = Item("R1_1,1.k1", 3, "R1_1,1");
    link.second = Item(std::string(unit) + ".k1", 3, unit);
    link.constant = 1;
    tasks.parameterLinks.push_back(link);
  }
  tasks.fitYItems = {Item("[A_1,2]", 1, "A_1,2")};
  const FitResult result = Fit(document, "dampfit", {200, 1e-10});
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_NEAR(result.adjusted[0].value, 0.7, 1e-4);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(model.steps[s].parameters[0], result.adjusted[0].value);
}

class OptimiseTaskTest : public FitTaskTest {
 protected:
  TaskResult Optimise(ModelDocument& document, double sign) {
    plugin_ = LoadBuiltPlugin("patwalk");
    document.tasks.sign = sign;
    document.tasks.objective = Item("[A]", 1, "A");
    document.tasks.optParameters = {Bounded(Item("R1.k2", 3, "R1"), 0.1, 5)};
    TaskRunOptions options;
    options.plugin = plugin_.get();
    options.methodParameters = {200, 1e-8, 0.5};
    return RunOptimisationTask(document, options, 1.0);
  }
};

// [A] at t = 1 grows with the back rate k2: minimising ends on the lower
// bound, maximising (Sign=-1) on the upper one, each with A's own value.
TEST_F(OptimiseTaskTest, SignChoosesMinimumOrMaximum) {
  for (const auto& [sign, bound] : {std::pair{1.0, 0.1}, std::pair{-1.0, 5.0}}) {
    ModelDocument document(Context());
    LoadExchange(document);
    const TaskResult result = Optimise(document, sign);
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_NEAR(result.adjusted[0].value, bound, 1e-6 * bound) << "sign " << sign;
    EXPECT_NEAR(result.objective, ExchangeA(1.0, 1.0, bound), 1e-5) << "sign " << sign;
  }
}

// At the steady state A = k2 / (k1 + k2) grows with k2 too.
TEST_F(OptimiseTaskTest, SteadyStateObjective) {
  ModelDocument document(Context());
  LoadExchange(document);
  document.tasks.optimiseDyn = false;
  const TaskResult result = Optimise(document, -1.0);
  ASSERT_TRUE(result.errors.empty()) << result.errors.front();
  EXPECT_NEAR(result.adjusted[0].value, 5.0, 5e-6);
  EXPECT_NEAR(result.objective, 5.0 / 6.0, 1e-9);
}

TEST_F(OptimiseTaskTest, ConstraintsNeedAMethodThatKeepsThem) {
  ModelDocument document(Context());
  LoadExchange(document);
  FitParameter constraint = Bounded(Item("[B]", 1, "B"), 0, 0.5);
  constraint.isParameter = false;
  document.tasks.optConstrained = true;
  document.tasks.optParameters.push_back(constraint);
  plugin_ = LoadBuiltPlugin("patwalk");
  document.tasks.objective = Item("[A]", 1, "A");
  document.tasks.optParameters.push_back(Bounded(Item("R1.k2", 3, "R1"), 0.1, 5));
  TaskRunOptions options;
  options.plugin = plugin_.get();
  const TaskResult result = RunOptimisationTask(document, options, 1.0);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("the constraint '[B]' cannot be kept"), std::string::npos) << result.errors[0];
}

}  // namespace
}  // namespace plexa
