/*
 * Runs models whose parameters and species are driven by SBML assignment and rate rules, and
 * compares the results with closed-form solutions. Each test writes SBML text to a temporary file,
 * imports it into a document and passes the document's model to a time course, a full run or the
 * steady-state search. Results come back either as raw amounts through an observer or as selected
 * columns through a quantity recorder. The models are small enough that each expected value is an
 * exponential, a straight line or a constant.
 */
#include "simulation/rule_time_course.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/model_quantity.h"
#include "simulation/model_run.h"
#include "simulation/steady_state.h"
#include "simulation/time_course.h"
#include "support/kinetic_types_fixture.h"
#include "support/sbml_calls.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

// In C (size 2): A -> B at kf * [A], so [A] = exp(-t/2); k with
// dk/dt = -k, so k = exp(-t); X = k + [A] at every time; Y (amounts only)
// with dY/dt = 1 from 4.
const char* const kRuleModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
 <model id="rules">
  <listOfCompartments><compartment id="C" size="2" constant="true"/></listOfCompartments>
  <listOfSpecies>
   <species id="A" compartment="C" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="B" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="X" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="true" constant="false"/>
   <species id="Y" compartment="C" initialAmount="4" hasOnlySubstanceUnits="true" boundaryCondition="true" constant="false"/>
  </listOfSpecies>
  <listOfParameters><parameter id="k" value="1" constant="false"/></listOfParameters>
  <listOfRules>
   <assignmentRule variable="X"><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><plus/><ci>k</ci><ci>A</ci></apply></math></assignmentRule>
   <rateRule variable="k"><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><minus/><ci>k</ci></apply></math></rateRule>
   <rateRule variable="Y"><math xmlns="http://www.w3.org/1998/Math/MathML"><cn>1</cn></math></rateRule>
  </listOfRules>
  <listOfReactions>
   <reaction id="R" reversible="false">
    <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
    <listOfProducts><speciesReference species="B" stoichiometry="1" constant="true"/></listOfProducts>
    <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>kf</ci><ci>A</ci></apply></math>
     <listOfLocalParameters><localParameter id="kf" value="1"/></listOfLocalParameters></kineticLaw>
   </reaction>
  </listOfReactions>
 </model>
</sbml>
)";

// dk/dt = -k from 1 and p = c * k with c = 3 constant, beside A -> B:
// k = exp(-t), p = 3 exp(-t).
const char* const kParameterModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
 <model id="parameters">
  <listOfCompartments><compartment id="C" size="1" constant="true"/></listOfCompartments>
  <listOfSpecies>
   <species id="A" compartment="C" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="B" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
  </listOfSpecies>
  <listOfParameters>
   <parameter id="k" value="1" constant="false"/>
   <parameter id="p" constant="false"/>
   <parameter id="c" value="3" constant="true"/>
  </listOfParameters>
  <listOfRules>
   <assignmentRule variable="p"><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>c</ci><ci>k</ci></apply></math></assignmentRule>
   <rateRule variable="k"><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><minus/><ci>k</ci></apply></math></rateRule>
  </listOfRules>
  <listOfReactions>
   <reaction id="R" reversible="false">
    <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
    <listOfProducts><speciesReference species="B" stoichiometry="1" constant="true"/></listOfProducts>
    <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>kf</ci><ci>A</ci></apply></math>
     <listOfLocalParameters><localParameter id="kf" value="1"/></listOfLocalParameters></kineticLaw>
   </reaction>
  </listOfReactions>
 </model>
</sbml>
)";

// In C (size 2), S = k with dk/dt = -k from 1, beside B, which no rule
// and no reaction changes; REACTIONS is either none or one that changes
// no species (its only species is a boundary one).
const char* const kStillModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
 <model id="still">
  <listOfCompartments><compartment id="C" size="2" constant="true"/></listOfCompartments>
  <listOfSpecies>
   <species id="S" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="B" compartment="C" initialConcentration="5" hasOnlySubstanceUnits="false" boundaryCondition="true" constant="false"/>
  </listOfSpecies>
  <listOfParameters><parameter id="k" value="1" constant="false"/></listOfParameters>
  <listOfRules>
   <assignmentRule variable="S"><math xmlns="http://www.w3.org/1998/Math/MathML"><ci>k</ci></math></assignmentRule>
   <rateRule variable="k"><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><minus/><ci>k</ci></apply></math></rateRule>
  </listOfRules>
  REACTIONS
 </model>
</sbml>
)";

// Its one reactant is B, a boundary species, so the reaction has a rate but alters no amount. The
// model then has a step and still nothing for reactions to integrate.
const char* const kReactionOfBoundarySpecies = R"(<listOfReactions>
   <reaction id="R" reversible="false">
    <listOfReactants><speciesReference species="B" stoichiometry="1" constant="true"/></listOfReactants>
    <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>kf</ci><ci>B</ci></apply></math>
     <listOfLocalParameters><localParameter id="kf" value="1"/></listOfLocalParameters></kineticLaw>
   </reaction>
  </listOfReactions>)";

// Keeps a copy of each reported state, so that times[i] belongs to states[i] after the run has
// ended.
class Recorder : public TimeCourseObserver {
 public:
  bool Record(double time, const std::vector<double>& amounts) override {
    times.push_back(time);
    states.push_back(amounts);
    return true;
  }
  std::vector<double> times;
  std::vector<std::vector<double>> states;
};

class RuleTimeCourseTest : public testing::BuiltInTypesTest {
 protected:
  // A failed ASSERT here returns from Load, not from the calling test, though the test is still
  // marked as failed. A second Load in the same test overwrites the file.
  void Load(ModelDocument& document, const std::string& text = kRuleModel) {
    const std::string path = (folder_ / "rules.xml").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import reads the file.
    std::ofstream(path) << text;
    std::string failure;
    ASSERT_TRUE(testing::ImportSbml(path, document, failure)) << failure;
  }
  testing::TemporaryFolder folder_{"plexa-rule-course-"};
};

// Looks a species up by name and goes through rowPosition, because the amounts are stored in the
// model's row order and not in the order of metabolites. An unknown name yields NaN, which fails
// the EXPECT_NEAR that uses it, since no comparison with NaN holds.
double AmountOf(const Model& model, const std::vector<double>& amounts, const char* name) {
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    if (model.metabolites[m].name == name) return amounts[model.rowPosition[m]];
  }
  return std::nan("");
}

TEST_F(RuleTimeCourseTest, AssignmentAndRateRulesFollowTheirSolutions) {
  ModelDocument document(Context());
  Load(document);
  const Model& model = document.model;
  IntegrationSettings settings;
  // The tolerances are well below the 1e-8 the checks allow, because local errors add up over the
  // run.
  settings.relativeTolerance = 1e-10;
  settings.absoluteTolerance = 1e-14;
  Recorder recorder;
  const std::vector<double> times = {0, 1, 2, 4};
  // Through RunTimeCourse, as every front end calls it.
  const TimeCourseOutcome outcome = RunTimeCourse(model, times, settings, recorder);
  // These two ASSERTs guard the loop, which reads one recorded state per requested time. The times
  // are compared exactly: output must fall on the requested times, not on nearby solver steps.
  ASSERT_EQ(outcome.end, TimeCourseOutcome::End::Completed) << outcome.detail;
  ASSERT_EQ(recorder.times, times);
  for (std::size_t i = 0; i < times.size(); ++i) {
    SCOPED_TRACE(times[i]);
    const double t = times[i];
    const std::vector<double>& amounts = recorder.states[i];
    // The observer gets amounts, so concentrations are multiplied by the size 2. At t = 2, A is 2
    // * exp(-1) = 0.736, and B holds the remaining 1.264.
    const double a = 2 * std::exp(-t / 2);
    EXPECT_NEAR(AmountOf(model, amounts, "A"), a, 1e-8);
    // B keeps the total that A and B share; X and Y are in no relation.
    EXPECT_NEAR(AmountOf(model, amounts, "B"), 2 - a, 1e-8);
    // X is a concentration by its rule and needs the factor 2: at t = 2 it is 2 * (0.135 + 0.368)
    // = 1.006.
    EXPECT_NEAR(AmountOf(model, amounts, "X"), 2 * (std::exp(-t) + std::exp(-t / 2)), 1e-8);
    // Y is given in substance units, so the compartment size does not enter: 4 at the start, 6 at
    // t = 2.
    EXPECT_NEAR(AmountOf(model, amounts, "Y"), 4 + t, 1e-8);
  }
  EXPECT_GT(outcome.internalSteps, 0);
}

TEST_F(RuleTimeCourseTest, TheParametersOfRulesAreColumnsWithTheValuesTheRulesGiveThem) {
  ModelDocument document(Context());
  Load(document, kParameterModel);
  const Model& model = document.model;
  std::vector<ModelQuantity> columns;
  // By default the table holds the metabolites and what the rules change.
  ASSERT_EQ(SelectQuantities(model, {}, false, columns), "");
  std::vector<std::string> titles;
  for (const ModelQuantity& column : columns) titles.push_back(column.title);
  // The constant c is absent because no rule changes it; it has to be asked for by name, as below.
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "p", "k"}));
  // The second call refills the same vector: three columns are left, not the earlier four plus
  // three. They follow the order of the names, which fixes the indices 0 to 2 used below.
  ASSERT_EQ(SelectQuantities(model, {"p", "k", "c"}, false, columns), "");
  ASSERT_EQ(columns.size(), 3u);
  RunRequest request;
  // Four intervals up to time 4, with the start included, give five rows at 0, 1, 2, 3 and 4. The
  // row number therefore serves as the time.
  request.schedule = OutputSchedule::Regular(4, 4, true);
  request.integration.relativeTolerance = 1e-10;
  request.integration.absoluteTolerance = 1e-14;
  QuantityRecorder recorder(model, columns, request.schedule);
  const RunResult result = RunModel(model, request, recorder);
  ASSERT_TRUE(result.status.ok()) << result.status.message();
  ASSERT_EQ(recorder.RowCount(), 5u);
  for (std::size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    const double k = std::exp(-static_cast<double>(row));
    // The values lie row after row, one per column, so with three columns row 2 starts at index 6.
    const double* values = recorder.Values().data() + row * columns.size();
    // The assigned p must match the k of the same row: at time 2, k is 0.135 and p is 0.406.
    EXPECT_NEAR(values[0], 3 * k, 1e-8);
    EXPECT_NEAR(values[1], k, 1e-8);
    // No rule touches c, so it carries no integration error and is compared exactly.
    EXPECT_EQ(values[2], 3);
  }
}

TEST_F(RuleTimeCourseTest, RulesChangeAModelWhoseReactionsChangeNoSpecies) {
  for (const char* reactions : {"", kReactionOfBoundarySpecies}) {
    SCOPED_TRACE(reactions);
    ModelDocument document(Context());
    // The placeholder occurs once in the model text. In a regex replacement a $ would have a
    // special meaning; the reaction text contains none.
    Load(document, std::regex_replace(kStillModel, std::regex("REACTIONS"), reactions));
    const Model& model = document.model;
    // Confirms that the import kept the reaction as a step, so that the second pass really covers
    // a model with a reaction that changes no species.
    ASSERT_EQ(model.stepCount, reactions[0] == 0 ? 0 : 1);
    std::vector<ModelQuantity> columns;
    ASSERT_EQ(SelectQuantities(model, {"S", "B", "k"}, false, columns), "");
    ASSERT_EQ(columns.size(), 3u);
    RunRequest request;
    // Three intervals and the start make four rows, one per unit of time.
    request.schedule = OutputSchedule::Regular(3, 3, true);
    request.integration.relativeTolerance = 1e-10;
    request.integration.absoluteTolerance = 1e-14;
    QuantityRecorder recorder(model, columns, request.schedule);
    const RunResult result = RunModel(model, request, recorder);
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    ASSERT_EQ(recorder.RowCount(), 4u);
    for (std::size_t row = 0; row < 4; ++row) {
      SCOPED_TRACE(row);
      const double k = std::exp(-static_cast<double>(row));
      const double* values = recorder.Values().data() + row * columns.size();
      // These columns are concentrations, unlike the amounts an observer receives, so S equals k
      // without the factor 2 of the compartment size.
      EXPECT_NEAR(values[0], k, 1e-8);
      // B stays exactly at its initial concentration, even in the pass where the reaction names it
      // as a reactant.
      EXPECT_EQ(values[1], 5);
      EXPECT_NEAR(values[2], k, 1e-8);
    }
  }
}

TEST_F(RuleTimeCourseTest, ARuleThatCannotBeEvaluatedEndsTheRunAsASolverFailure) {
  ModelDocument document(Context());
  Load(document);
  // dk/dt = ln(k - 1) has no value from the start.
  Rule& rate = document.model.rules.rules[1];
  // Rule 1 is the rate rule for k, the second in the model's list of rules. The new expression is
  // built in postfix order: push k, push 1, subtract the two, then take the logarithm of that one
  // result. As k starts at 1, the argument is 0 at the first evaluation.
  rate.math = {};
  rate.math.PushSymbol({SymbolKind::Parameter, 0});
  rate.math.PushConstant(1);
  rate.math.Apply(Operation::Difference, 2);
  rate.math.Apply(Operation::Ln, 1);
  Recorder recorder;
  const TimeCourseOutcome outcome = RunTimeCourse(document.model, {0, 1}, IntegrationSettings{}, recorder);
  // The failure has to arrive as an outcome of the run, with a detail that names the right-hand
  // side, and not as an exception.
  EXPECT_EQ(outcome.end, TimeCourseOutcome::End::SolverFailed);
  EXPECT_NE(outcome.detail.find("right-hand side"), std::string::npos) << outcome.detail;
}

TEST_F(RuleTimeCourseTest, TheSteadyStateSearchRefusesRulesByName) {
  ModelDocument document(Context());
  Load(document);
  const SteadyStateOutcome outcome = FindSteadyState(document.model, SteadyStateSettings{});
  EXPECT_FALSE(outcome.found);
  // The refusal is a single message that lists the three rules in model order, each with its kind
  // and the symbol it sets.
  EXPECT_EQ(outcome.failures,
            std::vector<std::string>{"the search does not implement assignment rule for X, rate rule for k, rate rule "
                                     "for Y"});
}

}  // namespace
}  // namespace plexa
