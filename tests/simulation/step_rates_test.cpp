#include "simulation/step_rates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

class StepRatesTest : public testing::BuiltInTypesTest {};

// A model file may give a step fewer entries than its type's law reads; the
// law would read past the step's lists, so such a step has no rate.
TEST_F(StepRatesTest, AStepShortOfWhatItsLawReadsHasNoRate) {
  struct Case {
    const char* type;
    int32_t substrates, products, modifiers, parameters;
    bool hasRate;
  };
  const Case cases[] = {
      {"Henri-Michaelis-Menten (irreversible)", 1, 1, 0, 2, true},
      {"Henri-Michaelis-Menten (irreversible)", 1, 1, 0, 1, false},
      {"Henri-Michaelis-Menten (irreversible)", 0, 1, 0, 2, false},
      {"Competitive inhibition (irr)", 1, 1, 1, 3, true},
      {"Competitive inhibition (irr)", 1, 1, 0, 3, false},
      {"Mass action (reversible)", 3, 0, 0, 2, true},
      {"Mass action (reversible)", 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.parameters) + " parameters");
    Model model;
    model.Reset(1, 3, 3, 0, 1, "t");
    for (int32_t m = 0; m < 3; ++m) model.rowPosition[m] = m;
    Step& step = model.steps[0];
    ASSERT_TRUE(step.Setup(Types(), "R", c.type, c.substrates, c.products, c.modifiers, 1));
    step.SetParameterCount(c.parameters);
    for (double& parameter : step.parameters) parameter = 1.5;
    const double amounts[] = {1, 2, 3};
    EXPECT_EQ(std::isfinite(static_cast<double>(StepRate(model, amounts, 0))), c.hasRate);
  }
}

}  // namespace
}  // namespace plexa
