/*
 * Builds larger models out of a tiny base, as a soup, a grid or a grid in a soup, and checks the
 * records that come out: their names, their order, their compartments, their links and their drawn
 * values. The fixture supplies the base, the settings and one random source that all builds of a
 * test share, so every build that draws moves that source on. Most expectations rest on the order
 * of the records: units one after another, first the copied steps and then the transport links.
 * Other tests check that the statistics and the drawn-value counts agree with the models really
 * built.
 */
#include "extension/extension_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "extension/drawn_values.h"
#include "extension/random.h"
#include "model/model.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

class ExtensionBuilderTest : public testing::BuiltInTypesTest {
 protected:
  // Compartment cell; metabolites A (mobile, transport rate 0.5) and B; step
  // R1: A -> B with mass action k = 2.
  Model SmallBase() {
    // Only A is mobile, so each link between two units adds exactly one transport step, which
    // keeps the expected step counts easy to work out.
    Model base;
    // The first count is the steps, the second the metabolites and the fifth the compartments.
    base.Reset(1, 2, 0, 0, 1, "base");
    base.compartments[0].name = "cell";
    base.metabolites[0].name = "A";
    base.metabolites[0].mobile = 1;
    base.SetTransportRate(0, 0.5);
    base.metabolites[1].name = "B";
    Step& step = base.steps[0];
    step.Setup(Types(), "R1", "Mass action (irreversible)", 1, 1, 0, 0);
    step.SetParameterCount(1);
    step.parameters[0] = 2;
    // Substrates and products are indices into the metabolites: 0 is A and 1 is B.
    step.substrates[0] = 0;
    step.products[0] = 1;
    // The equation is stored as text here, so that the tests can show that the extended model does
    // not carry it along but forms its equations from the names.
    base.equations = {CompactString("A -> B")};
    return base;
  }

  // For a soup, a is the number of units and b is not used; for both kinds of grid they are rows
  // and columns. Everything else keeps its start value.
  static ExtensionSettings Settings(UnitTopology topology, uint32_t a, uint32_t b = 0) {
    ExtensionSettings settings = ExtensionSettings::StartValues();
    settings.topology = topology;
    settings.baseFileName = "base.zym";
    if (topology == UnitTopology::Soup) settings.soupUnits = a;
    if (topology == UnitTopology::Grid) settings.gridRows = a, settings.gridColumns = b;
    if (topology == UnitTopology::GridInSoup) settings.gridInSoupRows = a, settings.gridInSoupColumns = b;
    return settings;
  }

  // Builds with the test's own random source.
  Model Build(const Model& base, ExtensionSettings settings) {
    // The settings come in by value because BuildExtendedModel writes to them, for example the
    // number of mobile metabolites. A test that wants to read that number has to call the builder
    // itself. A failed build is recorded, and the model is returned all the same.
    Model extended;
    EXPECT_TRUE(BuildExtendedModel(base, settings, Types(), random_, extended));
    return extended;
  }

  // Shared by the builds of one test, so the draws of one build shift those of the next. A test
  // that wants to repeat the draws copies this object before it builds.
  RandomVariates random_;

  template <typename Record>
  static std::vector<std::string> Names(const std::vector<Record>& records, int32_t count) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(records[i].name);
    return names;
  }

  static std::vector<std::string> Equations(const Model& model) {
    std::vector<std::string> equations;
    for (int32_t i = 0; i < model.stepCount; ++i) equations.push_back(model.Equation(i));
    return equations;
  }
};

using Strings = std::vector<std::string>;

// The external unit comes first, so two units give three copies of the compartment and six
// metabolites, two to each unit: metabolite m lies in compartment m / 2. The external unit has no
// copy of R1 here, which leaves two reactions and two links.
TEST_F(ExtensionBuilderTest, SoupOfTwoUnits) {
  const Model extended = Build(SmallBase(), Settings(UnitTopology::Soup, 2));
  EXPECT_EQ(extended.title, "base [multi-unit]");
  EXPECT_EQ(extended.comments, "Automatically generated with Plexa from the file <base.zym>\n\n");
  EXPECT_EQ(Names(extended.compartments, extended.compartmentCount), (Strings{"cell_ext", "cell_1", "cell_2"}));
  EXPECT_EQ(Names(extended.metabolites, extended.metaboliteCount),
            (Strings{"A_ext", "B_ext", "A_1", "B_1", "A_2", "B_2"}));
  for (int32_t m = 0; m < 6; ++m) EXPECT_EQ(extended.metabolites[m].compartment, m / 2);
  EXPECT_EQ(Names(extended.steps, extended.stepCount), (Strings{"R1_1", "R1_2", "ext<->1 A", "ext<->2 A"}));
  EXPECT_EQ(Equations(extended), (Strings{"A_1 -> B_1", "A_2 -> B_2", "A_1 = A_ext", "A_2 = A_ext"}));
  const Step& transport = extended.steps[3];
  EXPECT_EQ(transport.kineticTypeName, "Mass action (reversible)");
  // The one transport rate of A is used in both directions.
  EXPECT_EQ(transport.parameters, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(extended.steps[1].parameters[0], 2);
}

// With one unit this gives two copies of R1, and the external one takes step 0, ahead of all
// others.
TEST_F(ExtensionBuilderTest, SoupWithReactionsInTheExternalUnitCopiesThemFirst) {
  ExtensionSettings settings = Settings(UnitTopology::Soup, 1);
  settings.soupReactionsInExternal = true;
  const Model extended = Build(SmallBase(), settings);
  EXPECT_EQ(Names(extended.steps, extended.stepCount), (Strings{"R1_ext", "R1_1", "ext<->1 A"}));
  EXPECT_EQ(extended.Equation(0), "A_ext -> B_ext");
}

TEST_F(ExtensionBuilderTest, SoupCompartmentsPerUnitOrShared) {
  Model base = SmallBase();
  // Starts over without steps, since only compartments and metabolites matter here. The second
  // metabolite is put into d, so that a mix-up of the two compartments shows.
  base.Reset(0, 2, 0, 0, 2, "two compartments");
  base.compartments[0].name = "c";
  base.compartments[1].name = "d";
  base.compartments[1].volume = 3;
  // The spread gives the volume check on the shared model its force: a volume that was drawn would
  // hardly come out as exactly 3.
  base.compartments[1].volumeScatter = {ScatterDistribution::Uniform, 50};
  base.metabolites[1].compartment = 1;

  const Model perUnit = Build(base, Settings(UnitTopology::Soup, 2));
  EXPECT_EQ(Names(perUnit.compartments, perUnit.compartmentCount),
            (Strings{"c_ext", "d_ext", "c_1", "d_1", "c_2", "d_2"}));
  // Unit 2 begins at metabolite 2 * 2 = 4 and also at compartment 2 * 2 = 4, because both come in
  // pairs for each unit.
  EXPECT_EQ(perUnit.metabolites[4].compartment, 4);
  EXPECT_EQ(perUnit.metabolites[5].compartment, 5);

  ExtensionSettings settings = Settings(UnitTopology::Soup, 2);
  // All units now use the one pair of compartments, so the last metabolite, in unit 2, points to
  // index 1 again.
  settings.singleUnit = true;
  const Model shared = Build(base, settings);
  EXPECT_EQ(Names(shared.compartments, shared.compartmentCount), (Strings{"c", "d"}));
  EXPECT_EQ(shared.compartments[1].volume, 3);  // shared compartments are never scattered
  EXPECT_EQ(shared.metabolites[5].compartment, 1);
}

// Each cell links only downwards and to the right, so no pair is linked twice. Cell 1,1 has both
// links, 1,2 only the one down, 2,1 only the one to the right and 2,2 none: four links after the
// four copies of R1.
TEST_F(ExtensionBuilderTest, GridLinksEachCellDownwardsThenRight) {
  const Model extended = Build(SmallBase(), Settings(UnitTopology::Grid, 2, 2));
  EXPECT_EQ(Names(extended.compartments, extended.compartmentCount),
            (Strings{"cell_1,1", "cell_1,2", "cell_2,1", "cell_2,2"}));
  EXPECT_EQ(Names(extended.steps, extended.stepCount),
            (Strings{"R1_1,1", "R1_1,2", "R1_2,1", "R1_2,2", "1,1<->2,1 A", "1,1<->1,2 A", "1,2<->2,2 A",
                     "2,1<->2,2 A"}));
  // The base step's stored text is not copied: the names give the equations.
  EXPECT_TRUE(extended.equations.empty());
  EXPECT_EQ(extended.Equation(0), "A_1,1 -> B_1,1");
  EXPECT_EQ(extended.Equation(4), "A_1,1 = A_2,1");
  EXPECT_EQ(extended.Equation(7), "A_2,1 = A_2,2");
  // Every copy of A moves at A's rate, should the model be extended again.
  EXPECT_EQ(extended.metabolites[6].name, "A_2,2");
  // Index 6 is unit 3 * 2 + 0, the last copy of A. Index 7 is the last copy of B, whose rate was
  // never set and is 1.
  EXPECT_EQ(extended.TransportRate(6), 0.5);
  EXPECT_EQ(extended.TransportRate(7), 1.0);
}

// A is mobile, but a single cell has no neighbour, so no transport step is added.
TEST_F(ExtensionBuilderTest, GridOfOneCellIsOneRenamedCopy) {
  const Model extended = Build(SmallBase(), Settings(UnitTopology::Grid, 1, 1));
  EXPECT_EQ(extended.stepCount, 1);
  EXPECT_EQ(Names(extended.metabolites, extended.metaboliteCount), (Strings{"A_1,1", "B_1,1"}));
}

// The links to the medium for all cells come before the links between cells. The external
// metabolite stands on the left of these equations, while in a plain soup it stands on the right.
TEST_F(ExtensionBuilderTest, GridInSoupLinksToTheMediumBeforeTheGrid) {
  const Model extended = Build(SmallBase(), Settings(UnitTopology::GridInSoup, 1, 2));
  EXPECT_EQ(Names(extended.compartments, extended.compartmentCount), (Strings{"cell_ext", "cell_1,1", "cell_1,2"}));
  EXPECT_EQ(Names(extended.metabolites, extended.metaboliteCount),
            (Strings{"A_ext", "B_ext", "A_1,1", "B_1,1", "A_1,2", "B_1,2"}));
  EXPECT_EQ(Names(extended.steps, extended.stepCount),
            (Strings{"R1_1,1", "R1_1,2", "ext<->1,1 A", "ext<->1,2 A", "1,1<->1,2 A"}));
  EXPECT_EQ(Equations(extended),
            (Strings{"A_1,1 -> B_1,1", "A_1,2 -> B_1,2", "A_ext = A_1,1", "A_ext = A_1,2", "A_1,1 = A_1,2"}));
  EXPECT_EQ(extended.metabolites[4].compartment, 2);
}

// The statistics are worked out from base and settings alone, without building, so each case is
// also built and its counts compared.
TEST_F(ExtensionBuilderTest, StatisticsMatchTheBuiltModel) {
  struct Case {
    ExtensionSettings settings;
    int64_t units, compartments, metabolites, steps;
  };
  auto soup = [](uint32_t n, bool reactions, bool single) {
    ExtensionSettings s = Settings(UnitTopology::Soup, n);
    s.soupReactionsInExternal = reactions;
    s.singleUnit = single;
    return s;
  };
  auto gridInSoup = [](uint32_t r, uint32_t k, bool reactions) {
    ExtensionSettings s = Settings(UnitTopology::GridInSoup, r, k);
    s.gridInSoupReactionsInExternal = reactions;
    return s;
  };
  // The step counts are written as copies plus links. A 3x4 grid has 2 * 4 links down and 3 * 3 to
  // the right, which is 17. A 2x3 grid in a soup has 6 links to the medium, 3 down and 4 to the
  // right, which is the same 13 as 3 * 3 + 2 * 2.
  const Case cases[] = {
      {Settings(UnitTopology::Grid, 3, 4), 12, 12, 24, 12 + 17},
      {Settings(UnitTopology::Grid, 1, 5), 5, 5, 10, 5 + 4},
      {soup(5, false, false), 6, 6, 12, 5 + 5},
      {soup(5, true, false), 6, 6, 12, 6 + 5},
      {soup(5, false, true), 6, 1, 12, 5 + 5},
      {gridInSoup(2, 3, false), 7, 7, 14, 6 + 3 * 3 + 2 * 2},
      {gridInSoup(2, 3, true), 7, 7, 14, 7 + 3 * 3 + 2 * 2},
  };
  const Model base = SmallBase();
  for (const Case& c : cases) {
    ExtensionSettings settings = c.settings;
    const ExtensionStatistics statistics = ComputeStatistics(base, settings);
    SCOPED_TRACE(c.units);
    EXPECT_EQ(statistics.units, c.units);
    EXPECT_EQ(statistics.compartments, c.compartments);
    EXPECT_EQ(statistics.metabolites, c.metabolites);
    EXPECT_EQ(statistics.mobileMetabolites, 1);
    EXPECT_EQ(statistics.steps, c.steps);
    // Built from the untouched settings of the case, so the build cannot depend on anything the
    // statistics call may have left in the copy.
    const Model extended = Build(base, c.settings);
    EXPECT_EQ(extended.compartmentCount, c.compartments);
    EXPECT_EQ(extended.metaboliteCount, c.metabolites);
    EXPECT_EQ(extended.stepCount, c.steps);
    // Shows that the last step was really filled in, and not just counted.
    EXPECT_NE(extended.steps[extended.stepCount - 1].kineticType, nullptr);
  }
}

// Volumes first, then concentrations, then parameters, unit by unit: the
// draws follow that order, and Exact values draw nothing.
TEST_F(ExtensionBuilderTest, ScatteredValuesAreDrawnInRecordOrder) {
  Model base = SmallBase();
  base.compartments[0].volumeScatter = {ScatterDistribution::Uniform, 20};
  base.metabolites[0].concentration = 1;
  base.metabolites[0].concentrationScatter = {ScatterDistribution::Normal, 10};
  base.metabolites[1].concentration = 4;
  base.steps[0].parameterScatter[0] = {ScatterDistribution::Uniform, 50};

  // The copy has to be taken before the build: it then stands where the builder starts and can
  // repeat its draws one by one.
  RandomVariates replay = random_;
  const Model extended = Build(base, Settings(UnitTopology::Soup, 2));
  // Three volumes are drawn first. The base volume was not set in SmallBase and is 1.
  for (int u = 0; u < 3; ++u) EXPECT_EQ(extended.compartments[u].volume, replay.ScatterValue(1.0, {ScatterDistribution::Uniform, 20}));
  for (int u = 0; u < 3; ++u) {
    // Only A has a spread, so each of the three units draws once here; B keeps its 4 without using
    // up a random number.
    EXPECT_EQ(extended.metabolites[2 * u].concentration, replay.ScatterValue(1.0, {ScatterDistribution::Normal, 10}));
    EXPECT_EQ(extended.metabolites[2 * u + 1].concentration, 4);
  }
  // Only the two inner units have a copy of R1, hence two draws. The transport steps that follow
  // draw nothing and keep the plain rate.
  for (int s = 0; s < 2; ++s) EXPECT_EQ(extended.steps[s].parameters[0], replay.ScatterValue(2.0, {ScatterDistribution::Uniform, 50}));
  EXPECT_EQ(extended.steps[2].parameters, (std::vector<double>{0.5, 0.5}));
  // The next number is equal only if both sources have used up the same amount, so one draw too
  // many or too few anywhere in the build shows here.
  EXPECT_EQ(random_.UniformDeviate(), replay.UniformDeviate());
}

// Copies of steps without a drawn parameter are counted without looking at
// them; the total must be the one that looking at every copy gives (a
// spread of 0 draws, but keeps the base values).
TEST_F(ExtensionBuilderTest, DrawnParameterCountsAgreeWithAndWithoutDraws) {
  for (const auto& [topology, a, b] : {std::tuple{UnitTopology::Soup, 3u, 0u}, std::tuple{UnitTopology::Grid, 2u, 3u},
                                       std::tuple{UnitTopology::GridInSoup, 2u, 2u}}) {
    ExtensionSettings settings = Settings(topology, a, b);
    // Each flag acts on its own topology only, so both can be set for all three cases; a plain
    // grid has no external unit.
    settings.soupReactionsInExternal = settings.gridInSoupReactionsInExternal = true;
    Model base = SmallBase();
    // Build changes only its own copy of the settings, so whatever the counts below need filled in
    // has to come from this call.
    ComputeStatistics(base, settings);
    const DrawnValueCounts exact = CountDrawnValuesOutOfRange(base, settings, Build(base, settings));
    // From here on the parameter counts as drawn, although its value stays 2, so the second count
    // has to look at each copy.
    base.steps[0].parameterScatter[0] = {ScatterDistribution::Uniform, 0};
    const DrawnValueCounts drawn = CountDrawnValuesOutOfRange(base, settings, Build(base, settings));
    EXPECT_EQ(exact.parameterTotal, drawn.parameterTotal) << static_cast<int>(topology);
    EXPECT_GT(exact.parameterTotal, 0);
    EXPECT_EQ(exact.parameters, 0);
  }
}

// A grid this large is copied on two threads, except for the kinds of
// values that draw random numbers (here with a spread of 0, which keeps the
// base values): both ways give the same records, and the links come in the
// order of one loop over the cells.
TEST_F(ExtensionBuilderTest, CopiesOnTwoThreadsEqualCopiesInOrder) {
  Model base = SmallBase();
  // With two mobile metabolites, the order of names within one link can be checked as well.
  base.metabolites[1].mobile = 1;
  // Copied only after B was made mobile, so the two bases differ in nothing but the spreads that
  // force the values to be drawn in order.
  Model drawing = base;
  drawing.compartments[0].volumeScatter = {ScatterDistribution::Uniform, 0};
  drawing.metabolites[0].concentrationScatter = {ScatterDistribution::Uniform, 0};
  drawing.steps[0].parameterScatter[0] = {ScatterDistribution::Uniform, 0};
  // 91 * 93 makes 8463 cells. Rows and columns differ, so an exchange of the two would show in the
  // names.
  const int rows = 91;
  const int columns = 93;
  for (const UnitTopology topology : {UnitTopology::Grid, UnitTopology::GridInSoup}) {
    const Model concurrent = Build(base, Settings(topology, rows, columns));
    const Model inOrder = Build(drawing, Settings(topology, rows, columns));
    EXPECT_EQ(Names(concurrent.compartments, concurrent.compartmentCount),
              Names(inOrder.compartments, inOrder.compartmentCount));
    EXPECT_EQ(Names(concurrent.metabolites, concurrent.metaboliteCount),
              Names(inOrder.metabolites, inOrder.metaboliteCount));
    EXPECT_EQ(Names(concurrent.steps, concurrent.stepCount), Names(inOrder.steps, inOrder.stepCount));
    EXPECT_EQ(Equations(concurrent), Equations(inOrder));

    auto link = [](int r1, int c1, int r2, int c2, const char* name) {
      return std::to_string(r1) + "," + std::to_string(c1) + "<->" + std::to_string(r2) + "," + std::to_string(c2) +
             " " + name;
    };
    // The expected order, cell by cell: first all links down, then all links to the right. Cell
    // 1,1 gives "1,1<->2,1 A", "1,1<->2,1 B", "1,1<->1,2 A" and "1,1<->1,2 B". In all there are 2
    // * (90 * 93 + 91 * 92) = 33484 links.
    Strings links;
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= columns; ++c) {
        for (const char* name : {"A", "B"}) {
          if (r < rows) links.push_back(link(r, c, r + 1, c, name));
        }
        for (const char* name : {"A", "B"}) {
          if (c < columns) links.push_back(link(r, c, r, c + 1, name));
        }
      }
    }
    const Strings names = Names(concurrent.steps, concurrent.stepCount);
    // Compares only the end of the step list, because the reaction copies come first and, for the
    // grid in a soup, the links to the medium as well.
    EXPECT_EQ(Strings(names.end() - static_cast<std::ptrdiff_t>(links.size()), names.end()), links);
  }
}

// The copies keep their mobile flags, so extending an extended model moves
// every copy: the model must be sized for all of them.
TEST_F(ExtensionBuilderTest, ExtendingAnExtendedModelSizesForEveryMobileCopy) {
  // The first extension has three units, so A_ext, A_1 and A_2 are all mobile in the next base.
  // Its 4 steps are copied into two units and three metabolites are linked to each: 2 * 4 + 2 * 3
  // = 14 steps.
  ExtensionSettings settings = Settings(UnitTopology::Soup, 2);
  const Model once = Build(SmallBase(), settings);
  Model twice;
  // Called directly and not through Build, so that the mobile count written into the settings can
  // be read afterwards.
  ASSERT_TRUE(BuildExtendedModel(once, settings, Types(), random_, twice));
  EXPECT_EQ(settings.mobileCount, 3);
  EXPECT_EQ(twice.title, "base [multi-unit] [multi-unit]");
  EXPECT_EQ(twice.stepCount, 2 * once.stepCount + 2 * 3);
  EXPECT_EQ(twice.steps[twice.stepCount - 1].name, "ext<->2 A_2");
}

// Extending a model into itself would empty the base before it is read.
TEST_F(ExtensionBuilderTest, AModelCannotBeExtendedIntoItself) {
  Model model = SmallBase();
  ExtensionSettings settings = Settings(UnitTopology::Soup, 2);
  // The call runs in a child process that is expected to abort, so the model in this process is
  // not touched.
  EXPECT_DEATH((void)BuildExtendedModel(model, settings, Types(), random_, model),
               "internal error at .*: the extended model is another model than its base");
}

TEST_F(ExtensionBuilderTest, RefusesAModelBeyondThe32BitCounts) {
  Model base;
  // 5000 metabolites in 1024 * 1024 cells would be 5,242,880,000 copies, far above the
  // 2,147,483,647 that a signed 32-bit count can hold.
  base.Reset(0, 5000, 0, 0, 1, "big");
  Model extended;
  ExtensionSettings settings = Settings(UnitTopology::Grid, 1024, 1024);
  EXPECT_FALSE(BuildExtendedModel(base, settings, Types(), random_, extended));
  // The refusal has to come before the result is sized, so the model is still empty.
  EXPECT_EQ(extended.metaboliteCount, 0);
}

}  // namespace
}  // namespace plexa
