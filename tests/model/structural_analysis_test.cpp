/*
 * Runs Model::AnalyseStructure on small networks and compares the outcome with hand-worked results
 * or with a second, dense reduction of the same model. MakeModel turns index lists into a model
 * whose stoichiometry is built, and ExpectSameAsDense then takes both reductions of it and
 * compares counts, types, orders, factors, relations and moieties. Hand-written models pin down
 * single rules such as the zero tolerance or the treatment of declared types, while random and
 * replicated models go through the dense comparison in bulk. The order is fixed: fill the steps,
 * build the stoichiometry, then analyse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bench/replicated_model.h"
#include "dense_analysis_oracle.h"
#include "model/model.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

using testing::AnalyseDensely;
using testing::DenseAnalysis;

// Indices into the metabolite list. A repeated index raises the coefficient, so substrates {0, 0}
// give metabolite 0 the entry -2, and an index on both sides nets out.
struct Reaction {
  std::vector<int32_t> substrates;
  std::vector<int32_t> products;
};

// A model with one compartment of volume 2, metabolites named by the given
// names with concentrations 1, 2, 3, ... and the given reactions.
Model MakeModel(const std::vector<std::string>& names, const std::vector<Reaction>& reactions,
                const std::vector<MetaboliteType>& types = {}) {
  Model model;
  // The step count goes first, the metabolite count second.
  model.Reset(static_cast<int32_t>(reactions.size()), static_cast<int32_t>(names.size()), 0, 0, 1, "test");
  // A volume other than 1 makes a total that forgot the volume show up: concentrations 1, 2 and 3
  // must add up to 12, not 6.
  model.compartments[0].volume = 2.0;
  for (std::size_t m = 0; m < names.size(); ++m) {
    model.metabolites[m].name = names[m];
    model.metabolites[m].concentration = 1.0 + static_cast<double>(m);
    // With no types given, the metabolites keep the type that Reset left them with; otherwise
    // types needs an entry for each name.
    if (!types.empty()) model.metabolites[m].type = types[m];
  }
  for (std::size_t s = 0; s < reactions.size(); ++s) {
    Step& step = model.steps[s];
    step.substrates.assign(reactions[s].substrates.begin(), reactions[s].substrates.end());
    step.products.assign(reactions[s].products.begin(), reactions[s].products.end());
  }
  // Has to follow the loop above, since the matrix is computed from the substrates and products of
  // the steps.
  model.BuildStoichiometry(true);
  return model;
}

// Runs the model's analysis and checks every result against the dense one.
void ExpectSameAsDense(Model& model) {
  // The dense analysis must read the model first, because AnalyseStructure overwrites the
  // metabolite types it starts from.
  const DenseAnalysis dense = AnalyseDensely(model);
  model.AnalyseStructure();
  // These are ASSERTs because the loops below use the counts as bounds; with unequal counts they
  // would index past the end of one of the two results.
  ASSERT_EQ(model.internalCount, dense.internalCount);
  ASSERT_EQ(model.independentCount, dense.independentCount);
  ASSERT_EQ(model.dependentCount, dense.dependentCount);
  ASSERT_EQ(model.fixedCount, dense.fixedCount);
  ASSERT_EQ(model.moietyCount, dense.dependentCount);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    ASSERT_EQ(model.metabolites[m].type, dense.types[m]) << "metabolite " << m;
    ASSERT_EQ(model.rowOrder[m], dense.rowOrder[m]) << "position " << m;
    ASSERT_EQ(model.rowPosition[m], dense.rowPosition[m]) << "metabolite " << m;
  }
  for (int32_t j = 0; j < model.stepCount; ++j) {
    ASSERT_EQ(model.columnOrder[j], dense.columnOrder[j]) << "column " << j;
    ASSERT_EQ(model.columnPosition[j], dense.columnPosition[j]) << "step " << j;
  }
  const int32_t n = dense.internalCount;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      // Compared for exact equality, without a tolerance, so both reductions must round alike. A
      // change to the order of the floating-point operations in one of them can fail here even if
      // it is mathematically equivalent.
      ASSERT_EQ(model.eliminationFactors.Get(i, j), dense.eliminationFactors[i][j]) << i << "," << j;
    }
  }
  for (int32_t i = dense.independentCount; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      // The model keeps a relation in the row of its dependent metabolite, after the independent
      // ones, whereas the dense result counts relations from 0. With 2 independent metabolites,
      // model row 2 is dense relation 0.
      ASSERT_EQ(model.conservationMatrix.Get(i, j), dense.relations[i - dense.independentCount][j]) << i << "," << j;
    }
  }
  for (int32_t m = 0; m < model.moietyCount; ++m) {
    EXPECT_EQ(model.moieties[m].name, dense.moietyNames[m]);
    EXPECT_EQ(model.moieties[m].concentration, dense.moietyTotals[m]);
    EXPECT_EQ(model.moieties[m].type, MetaboliteType::Moiety);
  }
}

// The analysis must return before it touches anything when there are no steps. The count of 7 is a
// marker that a run would overwrite, and a Dependent metabolite would otherwise be reclassified.
TEST(StructuralAnalysis, ModelWithoutStepsIsLeftAsItIs) {
  Model model = MakeModel({"A", "B"}, {}, {MetaboliteType::Dependent, MetaboliteType{5}});
  model.independentCount = 7;
  model.AnalyseStructure();
  EXPECT_EQ(model.metabolites[0].type, MetaboliteType::Dependent);
  EXPECT_EQ(model.metabolites[1].type, MetaboliteType{5});
  EXPECT_EQ(model.independentCount, 7);
}

// The rows are A (-1, 0), B (1, -1) and C (0, 1). They sum to zero, so two are independent and the
// last one, C, becomes Dependent.
TEST(StructuralAnalysis, ChainConservesTheSumOfItsMetabolites) {
  Model model = MakeModel({"A", "B", "C"}, {{{0}, {1}}, {{1}, {2}}});
  model.AnalyseStructure();
  EXPECT_EQ(model.independentCount, 2);
  EXPECT_EQ(model.dependentCount, 1);
  EXPECT_EQ(model.metabolites[0].type, MetaboliteType::Internal);
  EXPECT_EQ(model.metabolites[1].type, MetaboliteType::Internal);
  EXPECT_EQ(model.metabolites[2].type, MetaboliteType::Dependent);
  EXPECT_EQ((std::vector<int32_t>{model.rowOrder[0], model.rowOrder[1], model.rowOrder[2]}),
            (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(model.moietyCount, 1);
  EXPECT_EQ(model.moieties[0].name, "  A + B + C ");
  EXPECT_EQ(model.moieties[0].concentration, 2.0 * (1 + 2 + 3));
}

// The rows are A (-1, 1) and B (1, -1). B is the negative of A, which leaves rank 1 and the single
// relation A + B.
TEST(StructuralAnalysis, ReactionAndItsReverseLeaveOneRelation) {
  Model model = MakeModel({"A", "B"}, {{{0}, {1}}, {{1}, {0}}});
  model.AnalyseStructure();
  EXPECT_EQ(model.independentCount, 1);
  EXPECT_EQ(model.metabolites[1].type, MetaboliteType::Dependent);
  ASSERT_EQ(model.moietyCount, 1);
  EXPECT_EQ(model.moieties[0].name, "  A + B ");
}

TEST(StructuralAnalysis, DeclaredTypesAndMetabolitesOutsideEverySteps) {
  // A is Fixed but reacts, D reacts with itself only, E takes part in nothing,
  // F has type 5, which the analysis leaves alone.
  Model model = MakeModel({"A", "B", "C", "D", "E", "F"}, {{{0, 1}, {2}}, {{3}, {3}}, {{5}, {1}}},
                          {MetaboliteType::Fixed, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Dependent, MetaboliteType{5}});
  model.AnalyseStructure();
  // A keeps its declared Fixed although its row is not zero. D's entry is -1 + 1 = 0 and E has no
  // entries, so both turn Fixed, whatever type they were declared with.
  EXPECT_EQ(model.metabolites[0].type, MetaboliteType::Fixed);
  EXPECT_EQ(model.metabolites[3].type, MetaboliteType::Fixed);
  EXPECT_EQ(model.metabolites[4].type, MetaboliteType::Fixed);
  EXPECT_EQ(model.metabolites[5].type, MetaboliteType{5});
  // B and C are the internal ones; A, D and E are the fixed ones. F is in neither count.
  EXPECT_EQ(model.internalCount, 2);
  EXPECT_EQ(model.fixedCount, 3);
  // Internal first, then Fixed, then the rest, each in index order.
  EXPECT_EQ(model.rowOrder[2], 0);
  // Positions 0 and 1 belong to B and C, 2 to 4 to A, D and E, which leaves the last position to
  // F.
  EXPECT_EQ(model.rowOrder[5], 5);
  EXPECT_EQ(model.rowPosition[5], 5);
}

TEST(StructuralAnalysis, EntryWithinTheToleranceCountsAsZero) {
  Model model = MakeModel({"A", "B", "C"}, {{{0}, {1}}});
  model.stoichiometry.Set(2, 0, 1e-11f);
  Model copy;
  // CopyFrom brings the hand-set matrix along. Calling BuildStoichiometry(true) here instead would
  // clear the tiny entry the test is about.
  copy.CopyFrom(model);
  ExpectSameAsDense(copy);
  EXPECT_EQ(copy.metabolites[2].type, MetaboliteType::Fixed);
}

// Step 0 holds only values within the tolerance, so it trades places with
// step 1 and is eliminated later; the pivot on step 1 lifts the other rows'
// tiny entries in step 0 to about -10. Those rows must still be found when
// step 0's turn comes, though no update gave them a new entry there.
TEST(StructuralAnalysis, ColumnPassedOverKeepsItsRowsForLater) {
  Model model = MakeModel({"A", "B", "C"}, {{{0}, {1}}, {{1}, {2}}});
  const float tiny[] = {1e-11f, 2e-11f, 3e-11f};
  const float step1[] = {1.0f, 1e12f, 1e12f};
  for (int32_t m = 0; m < 3; ++m) {
    // With A's row (1e-11, 1) as pivot row, B's factor is 1e12, and its entry in step 0 becomes
    // 2e-11 - 1e12 * 1e-11, about -10.
    model.stoichiometry.Set(m, 0, tiny[m]);
    model.stoichiometry.Set(m, 1, step1[m]);
  }
  Model copy;
  copy.CopyFrom(model);
  ExpectSameAsDense(copy);
  // Both columns must yield a pivot. If the rows of step 0 were lost, the count would stop at 1.
  EXPECT_EQ(copy.independentCount, 2);
  EXPECT_EQ(copy.columnOrder[0], 1);
}

TEST(StructuralAnalysis, SecondRunGivesTheSameResults) {
  Model model = MakeModel({"A", "B", "C", "D"}, {{{0, 0}, {1}}, {{1}, {2, 3}}, {{3}, {0}}});
  model.AnalyseStructure();
  Model again;
  // The copy carries the types assigned by the first run, so a metabolite goes in as Dependent and
  // must be treated as a candidate again. The network conserves A + 2*B + C + D, which makes one
  // such metabolite.
  again.CopyFrom(model);
  again.BuildStoichiometry(true);
  again.AnalyseStructure();
  EXPECT_EQ(again.rowOrder, model.rowOrder);
  EXPECT_EQ(again.columnOrder, model.columnOrder);
  EXPECT_EQ(again.conservationMatrix, model.conservationMatrix);
  ASSERT_EQ(again.moietyCount, model.moietyCount);
  for (int32_t m = 0; m < model.moietyCount; ++m) EXPECT_EQ(again.moieties[m].name, model.moieties[m].name);
}

TEST(StructuralAnalysis, StoichiometryAddsOntoAnUnclearedMatrix) {
  Model model = MakeModel({"A", "B"}, {{{0, 0}, {1, 0}}, {{1}, {}}});
  // A is used twice and made once in step 0: -2 + 1 = -1.
  EXPECT_EQ(model.stoichiometry.Get(0, 0), -1.0f);
  EXPECT_EQ(model.stoichiometry.Get(1, 1), -1.0f);
  // Passing false adds a second copy of each coefficient onto the first, so -1 becomes -2 and 1
  // becomes 2; passing true starts from zero again.
  model.BuildStoichiometry(false);
  EXPECT_EQ(model.stoichiometry.Get(0, 0), -2.0f);
  EXPECT_EQ(model.stoichiometry.Get(1, 0), 2.0f);
  model.BuildStoichiometry(true);
  EXPECT_EQ(model.stoichiometry.Get(1, 0), 1.0f);
}

TEST(StructuralAnalysis, TotalsFollowTheConcentrations) {
  Model model = MakeModel({"A", "B"}, {{{0, 0}, {1}}});
  model.AnalyseStructure();
  ASSERT_EQ(model.moietyCount, 1);
  // The rows are A (-2) and B (1), so B plus half of A stays constant; a coefficient of 1 is left
  // out of the name.
  EXPECT_EQ(model.moieties[0].name, "  0.5*A + B ");
  model.metabolites[1].concentration = 10;
  // Recomputes the totals from the current concentrations without a new analysis: 2 * (0.5 * 1 +
  // 10) = 21.
  model.ComputeMoietyTotals();
  EXPECT_EQ(model.moieties[0].concentration, 0.5 * 2 * 1 + 2.0 * 10);
}

class MetaboliteTypesInFiles : public testing::BuiltInTypesTest {};

// Types 3 to 6 mean nothing to the analysis: a metabolite of such a type
// keeps it through the analysis that ends every load, and the file written
// afterwards carries it unchanged.
TEST_F(MetaboliteTypesInFiles, TypesWithoutMeaningSurviveLoadAndSave) {
  Model model;
  model.Reset(1, 4, 0, 0, 1, "types");
  const MetaboliteType types[] = {MetaboliteType::Internal, MetaboliteType{3}, MetaboliteType{6}, MetaboliteType::Internal};
  for (int m = 0; m < 4; ++m) {
    model.metabolites[m].name = "M" + std::to_string(m);
    model.metabolites[m].type = types[m];
  }
  model.steps[0].Setup(Types(), "R", "Mass action (irreversible)", 2, 1, 0, 0);
  model.steps[0].substrates = {0, 1};
  model.steps[0].products = {3};
  model.steps[0].SetParameterCount(1);
  std::string text;
  {
    OutputBuffer out;
    WriteModelSection(out, model);
    text = out.Contents();
  }
  // The second round reads what the first one wrote, so a type that changed only on rewriting
  // would be caught too.
  for (int round = 0; round < 2; ++round) {
    // The cursor points into this string, which therefore has to outlive the read.
    const std::string buffer = MakeTextBuffer(text);
    ReadCursor cursor{buffer.c_str(), 1, &Context()};
    Model read;
    ASSERT_EQ(ReadModelSection(cursor, read, false), 0);
    EXPECT_EQ(read.metabolites[1].type, MetaboliteType{3});
    EXPECT_EQ(read.metabolites[2].type, MetaboliteType{6});
    EXPECT_EQ(read.internalCount, 2);
    // M2 takes part in no reaction, yet it must not turn Fixed as an Internal metabolite would; M0
    // and M3 make up the internal count.
    EXPECT_EQ(read.fixedCount, 0);
    OutputBuffer out;
    WriteModelSection(out, read);
    text = out.Contents();
    EXPECT_NE(text.find("Metabolite=M1\n"), std::string::npos);
    EXPECT_NE(text.find("Type=3\n"), std::string::npos);
    EXPECT_NE(text.find("Type=6\n"), std::string::npos);
  }
}

Model RandomModel(std::mt19937& random) {
  // Draws from 0 to below - 1, so below must be at least 1. Both sizes start at 1 for that reason,
  // as pick(metabolites) is called later.
  auto pick = [&random](int32_t below) { return std::uniform_int_distribution<int32_t>(0, below - 1)(random); };
  const int32_t metabolites = 1 + pick(9);
  const int32_t steps = 1 + pick(9);
  std::vector<std::string> names;
  std::vector<MetaboliteType> types;
  for (int32_t m = 0; m < metabolites; ++m) {
    names.push_back("M" + std::to_string(m));
    // Nine draws in twelve give Internal, which leaves the reduction enough rows to work on;
    // Fixed, Dependent and the meaningless type 4 get one each.
    const int32_t kind = pick(12);
    types.push_back(kind == 0   ? MetaboliteType::Fixed
                    : kind == 1 ? MetaboliteType::Dependent
                    : kind == 2 ? MetaboliteType{4}
                                : MetaboliteType::Internal);
  }
  std::vector<Reaction> reactions(steps);
  for (auto& reaction : reactions) {
    // Up to three entries on each side, repeats allowed, so that
    // coefficients of 2 and 3 and a metabolite on both sides occur.
    for (int32_t k = pick(4); k > 0; --k) reaction.substrates.push_back(pick(metabolites));
    for (int32_t k = pick(4); k > 0; --k) reaction.products.push_back(pick(metabolites));
  }
  return MakeModel(names, reactions, types);
}

TEST(StructuralAnalysis, RandomModelsMatchTheDenseReduction) {
  // The fixed seed repeats the same models on one standard library, so a trial number is enough to
  // find a failure again. Another library's distributions may draw different models.
  std::mt19937 random(20261215);
  for (int32_t trial = 0; trial < 4000; ++trial) {
    Model model = RandomModel(random);
    SCOPED_TRACE("trial " + std::to_string(trial));
    // Checked before the reduction, so that an error in building the matrix is not reported as one
    // in the analysis.
    const auto stoichiometry = testing::DenseStoichiometry(model);
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      for (int32_t j = 0; j < model.stepCount; ++j) ASSERT_EQ(model.stoichiometry.Get(m, j), stoichiometry[m][j]);
    }
    ExpectSameAsDense(model);
    // A failed ASSERT leaves only the helper it stands in, so the loop has to be stopped here.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

struct ReplicatedCase {
  const char* label;
  bench::Replication replication;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplicatedCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const ReplicatedCase& c, std::ostream* out) { *out << c.label; }

class ReplicatedModels : public ::testing::TestWithParam<ReplicatedCase> {};

// Small bases that exercise the traps of the large models: a conserved pair
// moved back and forth, a reversible pair with a mobile species, and a base
// with two conserved pairs, a coefficient of 2 and three mobile species.
std::vector<bench::BaseNetwork> SmallBases() {
  std::vector<bench::BaseNetwork> bases;
  bases.push_back({{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {false, false}, {{{0}, {1}}, {{1}, {0}}}});
  bases.push_back({{"A", "B"}, {MetaboliteType::Internal, MetaboliteType::Internal}, {true, false}, {{{0}, {1}}}});
  // Reads S + X -> P + XP, XP -> X, P + Y -> YP + S, YP -> Y, Q -> 2 S and P -> Q. X + XP and Y +
  // YP are the conserved pairs, and the flags mark S, P and Q as mobile.
  bases.push_back({{"S", "P", "X", "XP", "Y", "YP", "Q"},
                   {MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Internal, MetaboliteType::Fixed},
                   {true, true, false, false, false, false, true},
                   {{{0, 2}, {1, 3}}, {{3}, {2}}, {{1, 4}, {5, 0}}, {{5}, {4}}, {{6}, {0, 0}}, {{1}, {6}}}});
  return bases;
}

TEST_P(ReplicatedModels, MatchTheDenseReduction) {
  for (const bench::BaseNetwork& base : SmallBases()) {
    Model model;
    bench::BuildReplicatedModel(base, GetParam().replication, model);
    ExpectSameAsDense(model);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The label becomes the last part of the test name, so it must be unique and made of letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    EveryTopology, ReplicatedModels,
    ::testing::Values(ReplicatedCase{"Soup", {bench::Layout::Soup, 5, 1, 1, false}},
                      ReplicatedCase{"SoupReactingExternal", {bench::Layout::Soup, 4, 1, 1, true}},
                      ReplicatedCase{"Grid", {bench::Layout::Grid, 1, 4, 5, false}},
                      ReplicatedCase{"GridOneRow", {bench::Layout::Grid, 1, 1, 6, false}},
                      ReplicatedCase{"GridInSoup", {bench::Layout::GridInSoup, 1, 3, 4, false}},
                      ReplicatedCase{"GridInSoupReactingExternal", {bench::Layout::GridInSoup, 1, 3, 3, true}}),
    [](const ::testing::TestParamInfo<ReplicatedCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace plexa
