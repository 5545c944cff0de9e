#include "fitting/observed_course.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitting_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

const ModelQuantity kA{ModelQuantity::Kind::Concentration, 0, -1, "[A]"};
const ModelQuantity kB{ModelQuantity::Kind::Concentration, 1, -1, "[B]"};
const ModelQuantity kInitialA{ModelQuantity::Kind::InitialConcentration, 0, -1, "[A]i"};

class ObservedCourseTest : public testing::ExchangeFitTest {
 protected:
  void LoadRootOfNegative(ModelDocument& document) {
    const std::string text = testing::ModelFileWith(testing::model_sections::kRootOfNegative) + "\n";
    ASSERT_TRUE(document.ParseText(text.c_str()));
  }
};

// values[t * quantities + q], against the exchange's closed form.
TEST_F(ObservedCourseTest, TimeCourseHoldsEachQuantityAtEachTime) {
  ModelDocument document(Context());
  LoadExchange(document);
  IntegrationSettings settings;
  settings.relativeTolerance = 1e-10;
  const std::vector<double> times = {0, 0.5, 2};
  const ObservedCourse course = ObserveTimeCourse(document.model, times, {kA, kB}, settings);
  ASSERT_TRUE(course.status.ok()) << course.status.message();
  ASSERT_EQ(course.values.size(), 6u);
  for (std::size_t t = 0; t < times.size(); ++t) {
    const double a = ExchangeA(times[t], kTrueK1, kTrueK2);
    EXPECT_NEAR(course.values[2 * t], a, 1e-7);
    EXPECT_NEAR(course.values[2 * t + 1], 1 - a, 1e-7);
  }
}

// A run that stops keeps the rows it reached and says why, as simulate does.
TEST_F(ObservedCourseTest, TimeCourseThatStopsKeepsTheRowsReachedAndSaysWhy) {
  ModelDocument document(Context());
  LoadRootOfNegative(document);
  const ObservedCourse course = ObserveTimeCourse(document.model, {0, 0.3, 0.6, 1, 2}, {kA}, IntegrationSettings{});
  ASSERT_FALSE(course.status.ok());
  EXPECT_EQ(course.status.message().rfind("the rate of step ROOT is not finite at time 0.61", 0), 0u)
      << course.status.message();
  EXPECT_EQ(course.values.size(), 3u);
}

// A model without steps stays at its initial state, as simulate shows it,
// rather than failing every evaluation of a fit.
TEST_F(ObservedCourseTest, ModelWithoutStepsStaysAtItsInitialState) {
  std::string text = testing::ModelFileWith(
      "Title=still\nTotalMetabolites=2\nTotalSteps=0\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n"
      "Metabolite=M\nConcentration=2\nCompartment=0\nType=0\nMetabolite=N\nConcentration=3\nCompartment=0\nType=0\n"
      "Compartment=cell\nVolume=2.000000e+00\nComments\nEndComments\n");
  ModelDocument document(Context());
  ASSERT_TRUE(document.ParseText((text + "\n").c_str()));
  const ObservedCourse course = ObserveTimeCourse(document.model, {0, 1, 5}, {kA, kB}, IntegrationSettings{});
  ASSERT_TRUE(course.status.ok()) << course.status.message();
  EXPECT_EQ(course.values, (std::vector<double>{2, 3, 2, 3, 2, 3}));
}

// One steady state per condition, the model's own value put back after;
// a failure names the first condition without one.
TEST_F(ObservedCourseTest, SteadyStatesPerConditionPutTheSettingBack) {
  ModelDocument document(Context());
  LoadExchange(document);
  const ObservedCourse course = ObserveSteadyStates(document.model, {kInitialA}, {{1}, {3}}, {kA, kB}, {});
  ASSERT_TRUE(course.status.ok()) << course.status.message();
  ASSERT_EQ(course.values.size(), 4u);
  // A <-> B settles at A = total * k2 / (k1 + k2).
  const double share = kTrueK2 / (kTrueK1 + kTrueK2);
  EXPECT_NEAR(course.values[0], share, 1e-8);
  EXPECT_NEAR(course.values[2], 3 * share, 1e-8);
  EXPECT_NEAR(course.values[3], 3 * (1 - share), 1e-8);
  EXPECT_EQ(document.model.metabolites[0].concentration, 1);

  ModelDocument root(Context());
  LoadRootOfNegative(root);
  const ObservedCourse failed = ObserveSteadyStates(root.model, {kInitialA}, {{2}, {3}}, {kA}, {});
  ASSERT_FALSE(failed.status.ok());
  EXPECT_EQ(failed.status.message().rfind("no steady state at condition 1: ", 0), 0u) << failed.status.message();
  EXPECT_EQ(failed.status.message().find('\n'), std::string::npos) << "only the last method's reason";
  EXPECT_EQ(root.model.metabolites[0].concentration, 1);
}

}  // namespace
}  // namespace plexa
