/*
 * Checks the records a model is built from: resetting and copying a whole model, setting up a
 * step, and the transport rates and equation texts the model derives on request. Reset gives the
 * model its record arrays, Setup then links a step to a type in the table and sizes its index
 * lists, and SetParameterCount comes last because Setup empties the parameters. Counts and array
 * sizes are separate facts here, as an array can hold a record that its count leaves out.
 */
#include <gtest/gtest.h>

#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

using ModelRecordsTest = testing::BuiltInTypesTest;

TEST_F(ModelRecordsTest, ResetKeepsOneRecordOfEachKindAndAtLeastOneCompartment) {
  Model model;
  // Reset takes the number of steps first, then metabolites, with compartments fifth. Zero
  // compartments become one, while zero steps and metabolites keep their count of 0 beside arrays
  // of size 1.
  model.Reset(0, 0, 0, 0, 0, "empty");
  EXPECT_EQ(model.compartmentCount, 1);
  EXPECT_EQ(model.metaboliteCount, 0);
  EXPECT_EQ(model.stepCount, 0);
  ASSERT_EQ(model.compartments.size(), 1u);
  EXPECT_EQ(model.compartments[0].name, "compartment");
  EXPECT_EQ(model.compartments[0].volume, 1.0);
  EXPECT_EQ(model.metabolites.size(), 1u);
  EXPECT_EQ(model.steps.size(), 1u);
  EXPECT_EQ(model.title, "empty");
}

TEST_F(ModelRecordsTest, ResetDiscardsRecordsButKeepsTheAnalysisCounts) {
  Model model;
  model.Reset(2, 3, 0, 0, 1, "first");
  model.metabolites[1].name = "A";
  model.comments = "note";
  model.independentCount = 4;
  model.Reset(1, 2, 0, 0, 2, "second");
  EXPECT_EQ(model.metabolites[1].name, "dummy");
  EXPECT_EQ(model.comments, "");
  // This count outlives a Reset, unlike names and comments, so code that needs a fresh value must
  // set it itself.
  EXPECT_EQ(model.independentCount, 4);
  EXPECT_EQ(model.compartmentCount, 2);

  model.ResetToEmpty();
  EXPECT_EQ(model.title, "Untitled");
  EXPECT_EQ(model.metaboliteCount, 0);
}

TEST_F(ModelRecordsTest, StepSetupSizesArraysAndFindsItsType) {
  Step step;
  step.SetParameterCount(3);
  EXPECT_TRUE(step.Setup(Types(), "R1", "Competitive inhibition (rev)", 1, 1, 1, 1));
  EXPECT_EQ(step.kineticType, Types().Lookup("Competitive inhibition (rev)"));
  // Setup discards the three earlier values and does not size the list for the new law; the caller
  // does that afterwards.
  EXPECT_EQ(step.ParameterCount(), 0);
  EXPECT_EQ(step.parameterScatter.size(), 0u);
  EXPECT_EQ(step.ModifierCount(), 1);

  // The list sizes come from the arguments, not from the law's own shape: three substrates are
  // accepted here. The entries start at 0, which is itself a valid metabolite index, so they must
  // be filled in before use.
  EXPECT_TRUE(step.Setup(Types(), "R2", "Reversible Hill 2 modifiers", 3, 0, 2, 1));
  EXPECT_EQ(step.substrates, std::vector<int32_t>({0, 0, 0}));
  EXPECT_TRUE(step.products.empty());
  EXPECT_EQ(step.modifiers, std::vector<int32_t>({0, 0}));
  step.SetModifierCount(3);
  EXPECT_EQ(step.ModifierCount(), 3);

  EXPECT_FALSE(step.Setup(Types(), "R3", "no such law", 1, 1, 0, 1));
  // A failed Setup clears the pointer left by the Hill law but keeps the unknown name.
  EXPECT_EQ(step.kineticType, nullptr);
  EXPECT_EQ(step.kineticTypeName, "no such law");
}

TEST_F(ModelRecordsTest, SetParameterCountClearsValuesAndScatter) {
  Step step;
  step.SetParameterCount(3);
  step.parameters[1] = 7;
  step.parameterScatter[2] = {ScatterDistribution::Normal, 25};
  // The same count again must still wipe the 7 and the scatter; a plain resize would keep both.
  step.SetParameterCount(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(step.parameters[i], 0);
    EXPECT_EQ(step.parameterScatter[i], Scatter{});
  }
  step.SetParameterCount(0);
  EXPECT_TRUE(step.parameters.empty());
  EXPECT_EQ(step.parameterScatter.size(), 0u);
}

TEST_F(ModelRecordsTest, CopiedModelIsIndependentButSharesKineticTypes) {
  Model source;
  source.Reset(1, 2, 0, 0, 1, "source");
  source.metabolites[0].name = "A";
  Step& step = source.steps[0];
  ASSERT_TRUE(step.Setup(Types(), "R", "Mass action (irreversible)", 1, 1, 0, 0));
  step.SetParameterCount(1);
  step.parameters[0] = 2;
  step.parameterScatter[0] = {ScatterDistribution::Uniform, 5};

  Model copy;
  copy.CopyFrom(source);
  copy.metabolites[0].name = "changed";
  copy.steps[0].parameters[0] = 9;
  EXPECT_EQ(source.metabolites[0].name, "A");
  EXPECT_EQ(source.steps[0].parameters[0], 2);
  // Both models point at the same record in the table, so that record must outlive them both.
  EXPECT_EQ(copy.steps[0].kineticType, source.steps[0].kineticType);
  EXPECT_EQ(copy.steps[0].parameterScatter[0], (Scatter{ScatterDistribution::Uniform, 5}));
  EXPECT_EQ(copy.title, "source");
}

// An extended model keeps its base's rates, which repeat over the units;
// changing one rate of it changes that metabolite's alone.
TEST_F(ModelRecordsTest, TransportRatesRepeatOverTheUnitsUntilOneIsSet) {
  Model model;
  model.Reset(0, 6, 6, 0, 1, "m");
  EXPECT_EQ(model.TransportRate(5), 1.0);
  model.transportRates = {0.5, 2, 3};
  // Three rates serve six metabolites by wrapping the index: 4 modulo 3 is 1, giving 2. Setting
  // index 4 must therefore first spread the rates out, or metabolite 1 would change too.
  EXPECT_EQ(model.TransportRate(4), 2);
  model.SetTransportRate(4, 7);
  const double expected[] = {0.5, 2, 3, 0.5, 7, 3};
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(model.TransportRate(j), expected[j]) << j;
  model.Reset(0, 6, 6, 0, 1, "reset");
  EXPECT_EQ(model.TransportRate(4), 1.0);
}

TEST_F(ModelRecordsTest, EquationsAreTheTextReadOrFollowNamesAndTheReversibleFlag) {
  struct Case {
    std::vector<int32_t> substrates, products;
    int16_t reversible;
    const char* equation;
  };
  // The sign follows the step's own flag, not its type: the first case uses an irreversible law
  // yet expects "=". An empty side leaves its spaces, and a repeated metabolite is written twice,
  // without a coefficient.
  const Case cases[] = {
      {{0, 1}, {2}, 1, "A + B = C"},
      {{0, 1}, {2}, 0, "A + B -> C"},
      {{}, {2}, 0, " -> C"},
      {{0}, {}, 0, "A -> "},
      {{0, 0}, {1}, 0, "A + A -> B"},
  };
  Model model;
  model.Reset(std::size(cases), 3, 0, 0, 1, "m");
  model.metabolites[0].name = "A";
  model.metabolites[1].name = "B";
  model.metabolites[2].name = "C";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Step& step = model.steps[i];
    step.Setup(Types(), "R", "Mass action (irreversible)", static_cast<int32_t>(cases[i].substrates.size()),
               static_cast<int32_t>(cases[i].products.size()), 1, cases[i].reversible);
    std::copy(cases[i].substrates.begin(), cases[i].substrates.end(), step.substrates.begin());
    std::copy(cases[i].products.begin(), cases[i].products.end(), step.products.begin());
  }
  model.equations.assign(std::size(cases) - 1, CompactString("stale"));
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) EXPECT_EQ(model.Equation(i), "stale");
  // A step beyond the texts read has none.
  EXPECT_EQ(model.Equation(std::size(cases) - 1), "");
  // From here the names win over the stale texts, and the last step gets an equation as well.
  model.equationsFromNames = true;
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(model.Equation(i), cases[i].equation);
  model.Reset(1, 1, 0, 0, 1, "reset");
  EXPECT_FALSE(model.equationsFromNames);
  EXPECT_TRUE(model.equations.empty());
}

}  // namespace
}  // namespace plexa
