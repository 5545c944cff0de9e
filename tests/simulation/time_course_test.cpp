/*
 * Runs whole time courses on small models and compares the recorded states with known solutions,
 * conserved totals or a second run. The fixture loads a model into one shared document, from a
 * text section or an example file, and RunTimeCourse integrates it over equally spaced output
 * times. An observer sits at the other end: it stores the time and amounts of each record, and by
 * its return values can end the run. Tests then read the outcome for how, when and with which
 * solver the run ended, and turn stored amounts into concentrations through the same document. The
 * later tests drive runs into their limits and check the reported reason.
 */
#include "simulation/time_course.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/step_rates.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

namespace sections = testing::model_sections;

// Keeps every recorded state, and can refuse a record or ask to stop.
class RecordingObserver : public TimeCourseObserver {
 public:
  bool Record(double time, const std::vector<double>& amounts) override {
    times.push_back(time);
    states.push_back(amounts);
    // The state is stored before the answer is given, so a refused record is still counted. The
    // count starts at 1: with refuseRecord = 3 the third record returns false, and the default -1
    // matches no count.
    return static_cast<int>(times.size()) != refuseRecord;
  }
  // The poll is counted before the comparison, so stopAfterPolls = 4 lets four polls pass and the
  // fifth asks to stop.
  bool StopRequested() override { return ++polls > stopAfterPolls; }

  // Both lists grow together in Record, so one index gives a state and its time.
  std::vector<double> times;
  std::vector<std::vector<double>> states;
  int refuseRecord = -1;
  int polls = 0;
  int stopAfterPolls = 1 << 30;
};

class TimeCourseTest : public testing::BuiltInTypesTest {
 protected:
  void Load(std::string_view section) {
    const std::string text = testing::ModelFileWith(section) + "\n";
    ASSERT_TRUE(document_.ParseText(text.c_str()));
  }
  void LoadExample(const char* name) {
    ASSERT_EQ(document_.Load(std::string(PLEXA_SOURCE_DIR) + "/examples/" + name), 1);
  }

  // The concentration of the named metabolite in a recorded state.
  double Concentration(const std::vector<double>& amounts, const std::string& name) const {
    const Model& model = document_.model;
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      if (model.metabolites[m].name != name) continue;
      // A recorded state is ordered by row, not by metabolite index, and holds amounts.
      // rowPosition finds the entry, and the volume of the metabolite's compartment turns it into
      // a concentration.
      return amounts[model.rowPosition[m]] / model.compartments[model.metabolites[m].compartment].volume;
    }
    ADD_FAILURE() << "no metabolite " << name;
    return NAN;
  }

  // Gives points + 1 times, both ends included: EqualTimes(10, 10) is 0, 1, ... 10. points must be
  // positive, as zero would divide zero by zero.
  static std::vector<double> EqualTimes(double end, int points) {
    std::vector<double> times;
    for (int k = 0; k <= points; ++k) times.push_back(end * k / points);
    return times;
  }

  ModelDocument document_{Context()};
};

struct ClosedForm {
  const char* title;
  // Empty stands for the exchange example, which is loaded from its file instead of a section.
  std::string_view section;
  double endTime;
  // The allowed error in multiples of the tolerances.
  double tolerances;
  // Metabolite name and its concentration at time t.
  std::vector<std::pair<std::string, std::function<double(double)>>> solutions;
};

std::vector<ClosedForm> ClosedForms() {
  // The three constants must differ from each other, because the chain's solutions divide by their
  // differences. The lambdas capture them by value, since they are called after this function has
  // returned.
  const double k1 = 1, k2 = 0.5, k3 = 0.25;
  return {
      // The error test's norm averages over A and B, and B is the larger
      // once A has decayed, so A's share of the allowed error grows.
      {"decay", sections::kDecay, 5, 20, {{"A", [](double t) { return std::exp(-0.7 * t); }}}},
      {"exchange",
       {},
       5,
       10,
       {{"A", [](double t) { return 1.0 / 3 + 2.0 / 3 * std::exp(-1.5 * t); }},
        {"B", [](double t) { return 2.0 / 3 - 2.0 / 3 * std::exp(-1.5 * t); }}}},
      {"chain",
       sections::kChain,
       10,
       // Local errors of the three decays add up in the last ones.
       100,
       {{"A", [=](double t) { return std::exp(-k1 * t); }},
        {"B", [=](double t) { return k1 / (k2 - k1) * (std::exp(-k1 * t) - std::exp(-k2 * t)); }},
        {"C",
         [=](double t) {
           // At t = 0 the three fractions are 1/0.375, 1/-0.125 and 1/0.1875, that is 2.667 - 8 +
           // 5.333 = 0, so C starts empty.
           return k1 * k2 *
                  (std::exp(-k1 * t) / ((k2 - k1) * (k3 - k1)) + std::exp(-k2 * t) / ((k1 - k2) * (k3 - k2)) +
                   std::exp(-k3 * t) / ((k1 - k3) * (k2 - k3)));
         }}}},
      {"user-defined law", sections::kUserDecay, 5, 10, {{"A", [](double t) { return std::exp(-0.3 * t); }}}},
  };
}

// Every case with both linear solvers: the error against the closed form
// stays within ten times the tolerances (a hundred for the chain).
TEST_F(TimeCourseTest, FollowsClosedForms) {
  for (const LinearSolverKind solver : {LinearSolverKind::Direct, LinearSolverKind::Krylov}) {
    for (const ClosedForm& form : ClosedForms()) {
      SCOPED_TRACE(std::string(form.title) + (solver == LinearSolverKind::Direct ? " direct" : " krylov"));
      if (form.section.empty()) {
        LoadExample("exchange.zym");
      } else {
        Load(form.section);
      }
      IntegrationSettings settings;
      settings.solver = solver;
      RecordingObserver observer;
      // Twenty intervals give the 21 records expected below, the one at time 0 included.
      const TimeCourseOutcome outcome = RunTimeCourse(document_.model, EqualTimes(form.endTime, 20), settings, observer);
      ASSERT_EQ(outcome.end, TimeCourseOutcome::End::Completed);
      EXPECT_EQ(outcome.solver, solver);
      ASSERT_EQ(observer.times.size(), 21u);
      for (std::size_t r = 0; r < observer.times.size(); ++r) {
        for (const auto& [name, exact] : form.solutions) {
          const double expected = exact(observer.times[r]);
          // The absolute part keeps the bound above zero where the exact value is 0, as for B of
          // the exchange at t = 0. The factor belongs to the form, for instance 20 for the decay
          // and 100 for the chain.
          EXPECT_NEAR(Concentration(observer.states[r], name), expected,
                      form.tolerances * (settings.relativeTolerance * std::fabs(expected) + settings.absoluteTolerance))
              << name << " at t = " << observer.times[r];
        }
      }
    }
  }
}

// The moieties of the glycolysis example (ATP + ADP, NAD + NADH) keep their
// totals along the run.
TEST_F(TimeCourseTest, ConservedTotalsStayConstant) {
  LoadExample("glycolysis.zym");
  const Model& model = document_.model;
  ASSERT_GE(model.moietyCount, 2);
  RecordingObserver observer;
  ASSERT_EQ(RunTimeCourse(model, EqualTimes(50, 25), IntegrationSettings{}, observer).end,
            TimeCourseOutcome::End::Completed);
  for (int32_t m = 0; m < model.moietyCount; ++m) {
    // The conservation matrix has the moieties' rows after the first independentCount rows, in the
    // order of model.moieties. Its columns index the recorded amounts directly, with no detour
    // through rowPosition.
    const int32_t row = model.independentCount + m;
    for (const std::vector<double>& amounts : observer.states) {
      double total = 0;
      for (const SparseEntry& entry : model.conservationMatrix.Row(row)) total += entry.value * amounts[entry.column];
      // The bound is relative to the total, so a moiety with a total of 0 would have to match
      // exactly.
      EXPECT_NEAR(total, model.moieties[m].concentration, 1e-9 * std::fabs(model.moieties[m].concentration))
          << model.moieties[m].name;
    }
  }
  // The run did change the state, so the totals were put to a test.
  EXPECT_NE(observer.states.front(), observer.states.back());
}

// An owner that releases the matrices when the run says it has copied
// them sees the states of a run that kept them, to the last bit, with
// either solver: the run reads neither matrix after the call, which comes
// once, before the first record.
TEST_F(TimeCourseTest, MatricesReleasedOnceCopiedChangeNoState) {
  // Holds a reference to the very model the run is given, so emptying the matrices here takes them
  // from the run while it is under way. The model must outlive the observer.
  class ReleasingObserver final : public RecordingObserver {
   public:
    explicit ReleasingObserver(Model& model) : model_(model) {}
    bool Record(double time, const std::vector<double>& amounts) override {
      // Checked at each record, so a call that comes late, is missing or is repeated between
      // records fails with the time at which it was noticed.
      EXPECT_EQ(calls, 1) << "at t = " << time;
      return RecordingObserver::Record(time, amounts);
    }
    void ModelMatricesCopied() override {
      ++calls;
      model_.stoichiometry.Reset(0, 0);
      model_.conservationMatrix.Reset(0, 0);
    }
    int calls = 0;

   private:
    Model& model_;
  };
  for (const LinearSolverKind solver : {LinearSolverKind::Direct, LinearSolverKind::Krylov}) {
    SCOPED_TRACE(solver == LinearSolverKind::Direct ? "direct" : "krylov");
    // Loaded anew for each solver, because the releasing run of the pass before left the matrices
    // empty. For the same reason the run that keeps them comes first within a pass.
    LoadExample("glycolysis.zym");
    IntegrationSettings settings;
    settings.solver = solver;
    RecordingObserver kept;
    ASSERT_EQ(RunTimeCourse(document_.model, EqualTimes(20, 10), settings, kept).end,
              TimeCourseOutcome::End::Completed);
    ReleasingObserver released(document_.model);
    ASSERT_EQ(RunTimeCourse(document_.model, EqualTimes(20, 10), settings, released).end,
              TimeCourseOutcome::End::Completed);
    EXPECT_EQ(released.calls, 1);
    // Shows that the matrices were really gone when the run ended, so the equal states below mean
    // something.
    EXPECT_EQ(document_.model.stoichiometry.Rows(), 0);
    EXPECT_EQ(released.states, kept.states);
  }
}

TEST_F(TimeCourseTest, InitialRatesReadAmounts) {
  Load(sections::kUserDecay);
  // The metabolite's concentration starts at 1, as its closed form exp(-0.3 t) shows, while its
  // amount is 2. A law fed with concentrations would give 0.3 instead of 0.6.
  EXPECT_EQ(InitialRates(document_.model), std::vector<double>{0.3 * 2});
  LoadExample("exchange.zym");
  // One step, with A at 1 and B at 0. The rate of 1 agrees with the closed form of A, whose slope
  // at t = 0 is -1.5 * 2/3 = -1.
  EXPECT_EQ(InitialRates(document_.model), std::vector<double>{1.0});
}

TEST_F(TimeCourseTest, RateThatIsNotFiniteStopsTheRunNamingStepAndTime) {
  Load(sections::kRootOfNegative);
  RecordingObserver observer;
  const TimeCourseOutcome outcome = RunTimeCourse(document_.model, EqualTimes(2, 20), IntegrationSettings{}, observer);
  ASSERT_EQ(outcome.end, TimeCourseOutcome::End::RateNotFinite);
  EXPECT_EQ(document_.model.steps[outcome.step].name, "ROOT");
  // About 0.614. Outputs are 0.1 apart, so the last one before it is at 0.6; the lower bound of
  // 0.5 below also accepts a run that ends before handing that one over.
  const double emptied = 2 * (1 - std::log(2.0));
  EXPECT_NEAR(outcome.time, emptied, 0.01);
  // The states before the fault were all handed over.
  ASSERT_FALSE(observer.times.empty());
  EXPECT_LT(observer.times.back(), emptied);
  EXPECT_GE(observer.times.back(), 0.5);
}

TEST_F(TimeCourseTest, EarlyEndsReportWhereTheyStopped) {
  LoadExample("exchange.zym");
  const std::vector<double> times = EqualTimes(10, 10);
  {
    IntegrationSettings settings;
    settings.maxSteps = 5;
    RecordingObserver observer;
    const TimeCourseOutcome outcome = RunTimeCourse(document_.model, times, settings, observer);
    EXPECT_EQ(outcome.end, TimeCourseOutcome::End::SolverFailed);
    EXPECT_EQ(outcome.detail, "the step limit was reached");
    EXPECT_EQ(outcome.internalSteps, 5);
    EXPECT_GT(outcome.time, 0);
    EXPECT_LT(outcome.time, 10);
  }
  {
    RecordingObserver observer;
    observer.refuseRecord = 3;
    const TimeCourseOutcome outcome = RunTimeCourse(document_.model, times, IntegrationSettings{}, observer);
    EXPECT_EQ(outcome.end, TimeCourseOutcome::End::RecordFailed);
    // The outputs are at 0, 1, 2 and so on, so the third record, the refused one, is at time 2.
    EXPECT_EQ(outcome.time, 2);
    EXPECT_EQ(observer.times.size(), 3u);
  }
  {
    RecordingObserver observer;
    observer.stopAfterPolls = 4;
    const TimeCourseOutcome outcome = RunTimeCourse(document_.model, times, IntegrationSettings{}, observer);
    EXPECT_EQ(outcome.end, TimeCourseOutcome::End::Interrupted);
    EXPECT_LT(outcome.time, 10);
  }
}

// A chain of 250 metabolites outside every unit is one block of 250
// metabolites, too large for a dense block: the Krylov solver
// refuses it, and the automatic choice takes the direct solver.
TEST_F(TimeCourseTest, KrylovSolverNeedsSmallUnits) {
  constexpr int kCount = 250;
  std::string section = fmt::format(
      "Title=Long chain\nTotalMetabolites={}\nTotalSteps={}\nTotalMoieties=0\nTotalCompartments=1\n"
      "TotalUDKinetics=0\n",
      kCount, kCount - 1);
  for (int m = 0; m < kCount; ++m) {
    section += fmt::format("Metabolite=M{}\nConcentration={}\nCompartment=0\nType=1\n", m, m == 0 ? 1 : 0);
  }
  // Step j turns metabolite j into j + 1, so 250 metabolites need the 249 steps announced in the
  // header.
  for (int j = 0; j + 1 < kCount; ++j) {
    section += fmt::format(
        "Step=R{0}\nEquation=M{0} -> M{1}\nKineticType=Mass action (irreversible)\nFlux=0\nReversible=0\n"
        "Substrates=1\nProducts=1\nModifiers=0\nConstants=1\nSubs0={0}\nProd0={1}\nParam0=1\n",
        j, j + 1);
  }
  section += "Compartment=cell\nVolume=1.000000e+00\nComments\nEndComments\n";
  Load(section);
  IntegrationSettings settings;
  settings.solver = LinearSolverKind::Krylov;
  RecordingObserver observer;
  TimeCourseOutcome outcome = RunTimeCourse(document_.model, EqualTimes(1, 2), settings, observer);
  EXPECT_EQ(outcome.end, TimeCourseOutcome::End::SolverFailed);
  EXPECT_EQ(outcome.detail, "a unit holds 250 internal metabolites, more than the Krylov solver's 200");
  // The refusal comes before the state at time 0 is recorded. This must be checked here, since the
  // next run fills the same observer.
  EXPECT_TRUE(observer.times.empty());
  settings.solver = LinearSolverKind::Automatic;
  outcome = RunTimeCourse(document_.model, EqualTimes(1, 2), settings, observer);
  EXPECT_EQ(outcome.end, TimeCourseOutcome::End::Completed);
  EXPECT_EQ(outcome.solver, LinearSolverKind::Direct);
}

// Thirty-three pairs X <-> Y with every X mobile, on two cells: each pair's
// total spans both cells, one relation more than the Krylov solver takes.
TEST_F(TimeCourseTest, KrylovSolverNeedsFewRelationsAcrossUnits) {
  // Follows the solver's limit, but the message expected below spells out 33 and 32 and has to
  // change with it.
  constexpr int kPairs = kMostSpanningRelations + 1;
  std::string section = fmt::format(
      "Title=Pairs\nTotalMetabolites={}\nTotalSteps={}\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n",
      2 * kPairs, kPairs);
  for (int m = 0; m < 2 * kPairs; ++m) {
    // Even indices are X and odd ones Y: 0 is X0, 1 is Y0, 2 is X1. The steps below rely on this
    // with 2j and 2j + 1, and so does the loop that marks each X mobile.
    section += fmt::format("Metabolite={}{}\nConcentration=1\nCompartment=0\nType=1\n", m % 2 ? "Y" : "X", m / 2);
  }
  for (int j = 0; j < kPairs; ++j) {
    section += fmt::format(
        "Step=R{0}\nEquation=X{0} = Y{0}\nKineticType=Mass action (reversible)\nFlux=0\nReversible=1\n"
        "Substrates=1\nProducts=1\nModifiers=0\nConstants=2\nSubs0={1}\nProd0={2}\nParam0=1\nParam1=0.5\n",
        j, 2 * j, 2 * j + 1);
  }
  section += "Compartment=cell\nVolume=1.000000e+00\nComments\nEndComments\n";
  Load(section);
  // Set before the grid is built from this model. X can leave a cell and Y cannot, so X + Y is
  // constant only when summed over both cells. A cell holds 66 metabolites, below the 200 a unit
  // may have, so that limit does not hide the one tested here.
  for (int m = 0; m < 2 * kPairs; m += 2) document_.model.metabolites[m].mobile = 1;
  ExtensionSettings extension = ExtensionSettings::StartValues();
  extension.gridRows = 1;
  extension.gridColumns = 2;
  RandomVariates random;
  Model grid;
  ASSERT_TRUE(BuildExtendedModel(document_.model, extension, Types(), random, grid));
  IntegrationSettings settings;
  settings.solver = LinearSolverKind::Krylov;
  RecordingObserver observer;
  TimeCourseOutcome outcome = RunTimeCourse(grid, EqualTimes(1, 2), settings, observer);
  EXPECT_EQ(outcome.end, TimeCourseOutcome::End::SolverFailed);
  EXPECT_EQ(outcome.detail, "33 conservation relations span several units, more than the Krylov solver's 32");
  settings.solver = LinearSolverKind::Automatic;
  outcome = RunTimeCourse(grid, EqualTimes(1, 2), settings, observer);
  EXPECT_EQ(outcome.end, TimeCourseOutcome::End::Completed);
  EXPECT_EQ(outcome.solver, LinearSolverKind::Direct);
}

TEST_F(TimeCourseTest, OutputAtTimeZeroOnlyIsTheInitialState) {
  LoadExample("exchange.zym");
  RecordingObserver observer;
  ASSERT_EQ(RunTimeCourse(document_.model, {0}, IntegrationSettings{}, observer).end,
            TimeCourseOutcome::End::Completed);
  ASSERT_EQ(observer.states.size(), 1u);
  // Compared exactly, since a lone output at time 0 must return the starting values without any
  // integration error.
  EXPECT_EQ(Concentration(observer.states[0], "A"), 1);
  EXPECT_EQ(Concentration(observer.states[0], "B"), 0);
}

}  // namespace
}  // namespace plexa
