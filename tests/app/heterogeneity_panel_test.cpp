/*
 * Checks the panel through which a user sets the scatter of a model's values. Filled from a model,
 * it lists volumes, concentrations and parameters as entries, and a change of distribution or
 * amplitude goes straight into the model's record for the selected entry. The tests therefore look
 * at both sides, the panel's getters and the model itself. One test compares the index with the
 * full list on a larger model.
 */
#include "app/heterogeneity_panel.h"

#include <gtest/gtest.h>

#include "app/extend_document.h"
#include "extension/random.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

class HeterogeneityPanelTest : public testing::BuiltInTypesTest {
 protected:
  void SetUp() override {
    BuiltInTypesTest::SetUp();
    ASSERT_TRUE(document_.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"));
    panel_.Fill(document_.model);
  }

  // Declared before the panel and so destroyed after it, as the panel's changes reach into this
  // model.
  ModelDocument document_{Context()};
  HeterogeneityPanel panel_;
};

TEST_F(HeterogeneityPanelTest, ListsVolumesConcentrationsAndParametersAndSelectsTheFirst) {
  std::vector<std::string> labels;
  for (int64_t i = 0; i < panel_.EntryCount(); ++i) labels.push_back(panel_.Entry(i).label);
  // This order fixes the positions the other tests select: 0 is the volume, 1 and 2 the
  // concentrations, 3 and 4 the parameters of the first step.
  EXPECT_EQ(labels, (std::vector<std::string>{"V(cell)", "[A]i", "[B]i", "R1(k1)", "R1(k2)"}));
  EXPECT_EQ(panel_.Selected(), 0);
  EXPECT_EQ(panel_.Distribution(), ScatterDistribution::Exact);
  // The amplitude has a value even while the exact distribution leaves it disabled.
  EXPECT_EQ(panel_.Amplitude(), 10);
  EXPECT_FALSE(panel_.AmplitudeEnabled());
}

// The index finds by position what the list holds in order, across its
// marks, for steps with different numbers of parameters.
TEST_F(HeterogeneityPanelTest, TheIndexFindsWhatTheListHolds) {
  ModelDocument document(Context());
  ASSERT_TRUE(document.Load(PLEXA_SOURCE_DIR "/examples/glycolysis.zym"));
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = 20;
  settings.gridColumns = 20;
  RandomVariates random;
  ASSERT_TRUE(ExtendDocument(document, settings, random));
  // A smaller model could pass without the lookups ever going beyond the first marks, so the test
  // insists on more than three marks' worth of steps.
  ASSERT_GT(document.model.stepCount, 3 * HeterogeneityIndex::kStepsPerMark);
  const std::vector<HeterogeneityEntry> list = ListHeterogeneityEntries(document.model);
  const HeterogeneityIndex index(document.model);
  // Equal counts come first, as the loop uses each position of the list in the index too. The
  // assertions inside it stop at the first mismatch instead of reporting every later one.
  ASSERT_EQ(index.Count(), static_cast<int64_t>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const HeterogeneityEntry entry = index.Entry(document.model, static_cast<int64_t>(i));
    ASSERT_EQ(entry.label, list[i].label) << i;
    ASSERT_EQ(entry.scatter, list[i].scatter) << i;
  }
}

TEST_F(HeterogeneityPanelTest, DistributionRelabelsTheAmplitude) {
  const struct {
    ScatterDistribution distribution;
    const char* label;
    bool enabled;
  } cases[] = {
      {ScatterDistribution::Uniform, "Amplitude", true},
      {ScatterDistribution::Normal, "Std.Dev.", true},
      {ScatterDistribution::PosNormal, "Std.Dev.", true},
      {ScatterDistribution::Exact, "", false},
  };
  // Entry 3 is R1(k1), the first parameter of the first step, hence steps[0].parameterScatter[0]
  // below.
  panel_.Select(3);
  // The exact distribution is also the initial one, so it comes last, where it has to clear a
  // label and disable an amplitude that the earlier cases had switched on.
  for (const auto& c : cases) {
    panel_.SetDistribution(c.distribution);
    EXPECT_EQ(panel_.AmplitudeLabel(), c.label);
    EXPECT_EQ(panel_.AmplitudeEnabled(), c.enabled);
    EXPECT_EQ(document_.model.steps[0].parameterScatter[0].distribution, c.distribution);
  }
}

TEST_F(HeterogeneityPanelTest, ChangesGoToTheSelectedRecordOnly) {
  // Entry 1 is the concentration of metabolite 0 and entry 2 that of metabolite 1, as the volume
  // takes position 0.
  panel_.Select(1);
  panel_.SetDistribution(ScatterDistribution::Normal);
  panel_.SetAmplitude(25);
  // Going to an untouched entry and back shows that the getters follow the selection and do not
  // repeat what was last set.
  panel_.Select(2);
  EXPECT_EQ(panel_.Distribution(), ScatterDistribution::Exact);
  EXPECT_EQ(panel_.Amplitude(), 10);
  panel_.Select(1);
  EXPECT_EQ(panel_.Distribution(), ScatterDistribution::Normal);
  EXPECT_EQ(panel_.Amplitude(), 25);
  EXPECT_EQ(document_.model.metabolites[0].concentrationScatter,
            (Scatter{ScatterDistribution::Normal, 25}));
  // The neighbours in the list, one on each side, must still equal a default record.
  EXPECT_EQ(document_.model.metabolites[1].concentrationScatter, Scatter{});
  EXPECT_EQ(document_.model.compartments[0].volumeScatter, Scatter{});
}

// This panel is never filled, so it has no model to write to and the setters must do nothing.
TEST(HeterogeneityPanelEmptyTest, WithoutEntriesChangesTouchNothing) {
  HeterogeneityPanel panel;
  panel.SetDistribution(ScatterDistribution::Uniform);
  panel.SetAmplitude(3);
  // An empty list has no position 0, so the selection stays at -1.
  panel.Select(0);
  EXPECT_EQ(panel.Selected(), -1);
  EXPECT_EQ(panel.Distribution(), ScatterDistribution::Exact);
}

}  // namespace
}  // namespace plexa
