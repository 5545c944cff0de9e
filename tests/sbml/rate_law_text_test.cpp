#include "sbml/rate_law_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/rate_laws.h"

namespace plexa {
namespace {

// Two of each operand and ten parameters, more than any law reads.
sbml::StepOperands FullOperands() {
  sbml::StepOperands operands;
  for (const std::string i : {"0", "1"}) {
    operands.substrates.push_back({"s" + i, "cs" + i});
    operands.products.push_back({"p" + i, "cp" + i});
    operands.modifiers.push_back({"m" + i, "cm" + i});
  }
  for (int i = 0; i < 10; ++i) operands.parameters.push_back("k" + std::to_string(i));
  return operands;
}

template <typename... Law>
std::vector<RateFunction> RatesOf(std::tuple<Law...>*) {
  return {&rate_laws::Evaluate<Law>...};
}

// The export writes these bytes into every SBML file: the texts in
// built_in_law_texts.txt are those of the export before the laws were
// written as formulas, one line per law in the order of BuiltInLaws.
TEST(RateLawTextTest, EveryBuiltInLawKeepsTheTextTheExportWrites) {
  std::ifstream file(PLEXA_SOURCE_DIR "/tests/sbml/built_in_law_texts.txt");
  ASSERT_TRUE(file) << "cannot read built_in_law_texts.txt";
  std::vector<std::string> expected;
  for (std::string line; std::getline(file, line);) expected.push_back(line);
  const std::vector<RateFunction> rates = RatesOf(static_cast<rate_laws::formulas::BuiltInLaws*>(nullptr));
  ASSERT_EQ(rates.size(), expected.size());
  const sbml::StepOperands operands = FullOperands();
  for (std::size_t i = 0; i < rates.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(sbml::BuiltInRateLawText(rates[i], operands), expected[i]);
  }
}

TEST(RateLawTextTest, NoTextWithoutAnOperandTheLawReadsOrForAnotherFunction) {
  sbml::StepOperands operands = FullOperands();
  operands.products.clear();
  EXPECT_EQ(sbml::BuiltInRateLawText(&rate_laws::Evaluate<rate_laws::formulas::ReversibleMichaelisMenten>, operands),
            std::nullopt);
  // Mass action reads as many products as the step has, none included.
  EXPECT_EQ(sbml::BuiltInRateLawText(&rate_laws::Evaluate<rate_laws::formulas::MassActionReversible>, operands),
            "(k0 * s0 * s1) - (k1)");
  const RateFunction other = [](const Model&, const double*, int) -> long double { return 0; };
  EXPECT_EQ(sbml::BuiltInRateLawText(other, FullOperands()), std::nullopt);
}

}  // namespace
}  // namespace plexa
