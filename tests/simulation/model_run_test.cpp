#include "simulation/model_run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

namespace sections = testing::model_sections;

// Refuses the record of one time, or asks to stop after a number of polls.
class StoppingObserver : public TimeCourseObserver {
 public:
  bool Record(double /*time*/, const std::vector<double>& /*amounts*/) override { return ++records != refuseRecord; }
  bool StopRequested() override { return ++polls > stopAfterPolls; }

  int records = 0;
  int refuseRecord = -1;
  int polls = 0;
  int stopAfterPolls = 1 << 30;
};

class ModelRunTest : public testing::BuiltInTypesTest {
 protected:
  const Model& Load(std::string_view section) {
    const std::string text = testing::ModelFileWith(section) + "\n";
    EXPECT_TRUE(document_.ParseText(text.c_str()));
    return document_.model;
  }
  static RunRequest Course(double end, int64_t intervals) {
    RunRequest request;
    request.schedule = OutputSchedule::Regular(end, intervals, true);
    return request;
  }

  ModelDocument document_{Context()};
};

// Each way a time course ends early is a failure whose words name the
// cause and the time it was reached, as every command shows them.
TEST_F(ModelRunTest, EachEarlyEndIsAFailureNamingItsCauseAndTime) {
  const Model& model = Load(sections::kRootOfNegative);
  struct Case {
    const char* name;
    int64_t maxSteps;
    int refuseRecord;
    int stopAfterPolls;
    TimeCourseOutcome::End kind;
    std::string prefix;
  };
  const Case cases[] = {
      {"rate", 1000000, -1, 1 << 30, TimeCourseOutcome::End::RateNotFinite, "the rate of step ROOT is not finite at time "},
      {"steps", 3, -1, 1 << 30, TimeCourseOutcome::End::SolverFailed, "the integration failed at time "},
      {"stop", 1000000, -1, 2, TimeCourseOutcome::End::Interrupted, "interrupted at time "},
      {"record", 1000000, 3, 1 << 30, TimeCourseOutcome::End::RecordFailed, "the state of time "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunRequest request = Course(2, 20);
    request.integration.maxSteps = c.maxSteps;
    StoppingObserver observer;
    observer.refuseRecord = c.refuseRecord;
    observer.stopAfterPolls = c.stopAfterPolls;
    const RunResult result = RunModel(model, request, observer);
    EXPECT_EQ(result.course.end, c.kind);
    ASSERT_FALSE(result.status.ok());
    EXPECT_EQ(result.status.message().rfind(c.prefix + fmt::format("{}", result.course.time), 0), 0u)
        << result.status.message();
    EXPECT_LT(result.course.time, 2);
  }
  // A -> empty at t = 2 (1 - ln 2), past which its square root is NaN.
  StoppingObserver observer;
  EXPECT_NEAR(RunModel(model, Course(2, 20), observer).course.time, 2 * (1 - std::log(2.0)), 1e-3);
}

// The steady state's failure lists every method's reason, one per line,
// after one heading; a state found is success and is recorded at time 0.
TEST_F(ModelRunTest, SteadyStateFailureListsEveryMethod) {
  const Model& model = Load(sections::kRootOfNegative);
  RunRequest request;
  request.steady = true;
  request.schedule = OutputSchedule::TableAt({0});
  request.steadyState.maxTime = 10;
  StoppingObserver observer;
  const RunResult failed = RunModel(model, request, observer);
  ASSERT_FALSE(failed.status.ok());
  ASSERT_FALSE(failed.steadyState.failures.empty());
  std::string expected = "no steady state found:";
  for (const std::string& failure : failed.steadyState.failures) expected += "\n  " + failure;
  EXPECT_EQ(failed.status.message(), expected);
  EXPECT_EQ(observer.records, 0);

  const Model& decay = Load(sections::kDecay);
  const RunResult found = RunModel(decay, request, observer);
  EXPECT_TRUE(found.status.ok()) << found.status.message();
  EXPECT_EQ(observer.records, 1);
}

// The recorder keeps the complete rows of a run that stopped early, one
// row per table time, the picture's single time left out.
TEST_F(ModelRunTest, RecorderKeepsTheTableRowsReached) {
  const Model& model = Load(sections::kRootOfNegative);
  const std::vector<ModelQuantity> quantities = {{ModelQuantity::Kind::Time, -1, -1, "time"}, {ModelQuantity::Kind::Concentration, 0, -1, "[A]"}};
  RunRequest request = Course(2, 20);
  request.schedule.AddSingleTime(0.05);
  QuantityRecorder recorder(model, quantities, request.schedule);
  EXPECT_FALSE(RunModel(model, request, recorder).status.ok());
  // 0, 0.1, ..., 0.6: A runs out at 0.614.
  ASSERT_EQ(recorder.RowCount(), 7u);
  ASSERT_EQ(recorder.Values().size(), 14u);
  for (std::size_t t = 0; t < 7; ++t) EXPECT_DOUBLE_EQ(recorder.Values()[2 * t], 0.1 * static_cast<double>(t));
  EXPECT_EQ(recorder.Values()[1], 1);
  EXPECT_GT(recorder.Values()[12], 0);
}

}  // namespace
}  // namespace plexa
