/*
 * Checks the statistics over a population of units in two stages: Summarise on plain samples with
 * known results, and GroupUnits on models built from the exchange example. The sample cases cover
 * interpolated quantiles, equal values, a single usable value and none at all. The model cases
 * build a soup of five units twice from one document, first with equal volumes and then with
 * scattered ones.
 */
#include "simulation/unit_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

TEST(UnitStatisticsTest, SummariesOfSamples) {
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  // Shuffled, so the selection does not rely on an order.
  for (std::size_t i = 0; i < hundred.size(); i += 3) std::swap(hundred[i], hundred[hundred.size() - 1 - i]);
  const UnitSummary summary = Summarise(hundred);
  EXPECT_EQ(summary.count, 100);
  EXPECT_DOUBLE_EQ(summary.mean, 50.5);
  // The divisor is n - 1: the variance of 1 .. n is then n(n + 1) / 12, here 841.67. Dividing by n
  // would give 833.25 and fail.
  EXPECT_NEAR(summary.standardDeviation, std::sqrt(100.0 * 101 / 12), 1e-12);
  EXPECT_EQ(summary.minimum, 1);
  EXPECT_EQ(summary.maximum, 100);
  // Position f * 99 of 1 .. 100: 5.95, 25.75, 50.5, 75.25, 95.05.
  const double expected[] = {5.95, 25.75, 50.5, 75.25, 95.05};
  // Quantiles interpolate between neighbours: 0.05 * 99 = 4.95 steps past the value 1 gives 5.95.
  // The array expected needs an entry for each of kUnitQuantiles.
  for (std::size_t q = 0; q < kUnitQuantiles.size(); ++q) EXPECT_NEAR(summary.quantiles[q], expected[q], 1e-12);

  std::vector<double> equal(7, 0.1);
  const UnitSummary constant = Summarise(equal);
  // Compared exactly: equal samples must not pick up a rounding error in the mean or a tiny
  // deviation.
  EXPECT_EQ(constant.mean, 0.1);
  EXPECT_EQ(constant.standardDeviation, 0);
  EXPECT_EQ(constant.quantiles[2], 0.1);

  // NaN is left out of the count. One value remains, where a divisor of n - 1 would be 0, yet the
  // deviation must be 0 and the quantiles that value.
  std::vector<double> one = {std::nan(""), 3.0};
  const UnitSummary single = Summarise(one);
  EXPECT_EQ(single.count, 1);
  EXPECT_EQ(single.standardDeviation, 0);
  EXPECT_EQ(single.quantiles[0], 3);
  EXPECT_EQ(single.quantiles[4], 3);

  std::vector<double> none = {std::nan("")};
  // With no usable sample the mean is NaN, not 0, which could pass for a result.
  EXPECT_TRUE(std::isnan(Summarise(none).mean));
}

class UnitGroupsTest : public testing::BuiltInTypesTest {};

TEST_F(UnitGroupsTest, GroupsTheCopiesOfEachBaseMetaboliteOverTheUnits) {
  ModelDocument document(Context());
  ASSERT_EQ(document.Load(std::string(PLEXA_SOURCE_DIR) + "/examples/exchange.zym"), 1);
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.topology = UnitTopology::Soup;
  settings.soupUnits = 5;
  RandomVariates random;
  Model soup;
  ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, soup));
  const UnitGroups groups = GroupUnits(soup);
  ASSERT_EQ(groups.names, (std::vector<std::string>{"A", "B"}));
  // The external unit is no unit of the population.
  ASSERT_EQ(groups.members[0].size(), 5u);
  for (const int32_t m : groups.members[0]) EXPECT_NE(soup.metabolites[m].name.view().substr(0, 2), "A_e");
  EXPECT_FALSE(groups.volumesDiffer);

  // The scatter goes into the base model, so it takes effect only in the build that follows; soup
  // keeps its equal volumes.
  document.model.compartments[0].volumeScatter = Scatter{ScatterDistribution::Uniform, 20};
  Model scattered;
  ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, scattered));
  EXPECT_TRUE(GroupUnits(scattered).volumesDiffer);
}

}  // namespace
}  // namespace plexa
