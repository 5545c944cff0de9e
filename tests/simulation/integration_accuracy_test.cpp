// How close the integration comes to the truth: random networks against a
// far tighter run, a moiety with a small member against its closed form,
// models far from unit scale under the default tolerances, the Krylov
// solver against the direct one on a grid whose one relation spans every
// cell, the totals along the run, and the bits on any number of threads.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/absolute_tolerances.h"
#include "simulation/time_course.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

class KeepStates : public TimeCourseObserver {
 public:
  bool Record(double, const std::vector<double>& amounts) override {
    states.push_back(amounts);
    return true;
  }
  std::vector<std::vector<double>> states;
};

struct Reaction {
  std::vector<int> substrates;
  std::vector<int> products;
  double forward;
  double backward;
};

// The model section of mass-action reactions among metabolites M0, M1, ...
// (fixed where fixed[m]) in one compartment of the given volume.
std::string NetworkSection(const std::vector<double>& concentrations, const std::vector<bool>& fixed,
                           const std::vector<Reaction>& reactions, double volume) {
  std::string section = fmt::format(
      "Title=Network\nTotalMetabolites={}\nTotalSteps={}\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n",
      concentrations.size(), reactions.size());
  for (std::size_t m = 0; m < concentrations.size(); ++m) {
    section += fmt::format("Metabolite=M{}\nConcentration={:.17g}\nCompartment=0\nType={}\n", m, concentrations[m],
                           fixed[m] ? 0 : 1);
  }
  for (std::size_t j = 0; j < reactions.size(); ++j) {
    const Reaction& r = reactions[j];
    auto names = [](const std::vector<int>& list) {
      std::string text;
      for (const int m : list) text += fmt::format("{}M{}", text.empty() ? "" : " + ", m);
      return text;
    };
    section += fmt::format(
        "Step=R{}\nEquation={} = {}\nKineticType=Mass action (reversible)\nFlux=0\nReversible=1\nSubstrates={}\n"
        "Products={}\nModifiers=0\nConstants=2\n",
        j, names(r.substrates), names(r.products), r.substrates.size(), r.products.size());
    for (std::size_t i = 0; i < r.substrates.size(); ++i) section += fmt::format("Subs{}={}\n", i, r.substrates[i]);
    for (std::size_t i = 0; i < r.products.size(); ++i) section += fmt::format("Prod{}={}\n", i, r.products[i]);
    section += fmt::format("Param0={:.17g}\nParam1={:.17g}\n", r.forward, r.backward);
  }
  section += fmt::format("Compartment=cell\nVolume={:.6e}\nComments\nEndComments\n", volume);
  return section;
}

class IntegrationAccuracyTest : public testing::BuiltInTypesTest {
 protected:
  void Load(const std::string& section) {
    const std::string text = testing::ModelFileWith(section) + "\n";
    ASSERT_TRUE(document_.ParseText(text.c_str()));
  }

  // The exchange example A <-> B over a grid, A mobile at 0.5 and k1
  // scattered by 20 %: its one conservation relation spans every cell.
  void BuildExchangeGrid(int32_t size) {
    ASSERT_EQ(document_.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"), 1);
    Model& base = document_.model;
    base.metabolites[0].mobile = 1;
    base.SetTransportRate(0, 0.5);
    base.steps[0].parameterScatter[0] = Scatter{ScatterDistribution::Uniform, 20};
    ExtensionSettings settings = ExtensionSettings::StartValues();
    settings.gridRows = settings.gridColumns = size;
    RandomVariates random;
    ASSERT_TRUE(BuildExtendedModel(base, settings, Types(), random, grid_));
  }

  std::vector<std::vector<double>> Run(const Model& model, double end, const IntegrationSettings& settings) {
    std::vector<double> times;
    for (int k = 1; k <= 10; ++k) times.push_back(end * k / 10);
    KeepStates observer;
    const TimeCourseOutcome outcome = RunTimeCourse(model, times, settings, observer);
    EXPECT_EQ(outcome.end, TimeCourseOutcome::End::Completed) << outcome.detail;
    return observer.states;
  }

  ModelDocument document_{Context()};
  Model grid_;
};

// Random reversible networks of one and two reactants, with fixed
// metabolites and the moieties the reactions leave: at rtol 1e-9 every
// metabolite at every output time is within 1e-6 relative of the run at
// rtol 1e-13.
TEST_F(IntegrationAccuracyTest, RandomNetworksAgreeWithATightRun) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 source(seed);
    std::uniform_real_distribution<double> rate(0.1, 2), concentration(0.05, 3);
    const int count = 7;
    std::vector<double> concentrations(count);
    std::vector<bool> fixed(count, false);
    for (double& c : concentrations) c = concentration(source);
    fixed[count - 1] = seed % 2 == 0;
    std::vector<Reaction> reactions;
    std::uniform_int_distribution<int> metabolite(0, count - 1), reactants(1, 2);
    while (reactions.size() < 6) {
      Reaction reaction{{}, {}, rate(source), rate(source) * 0.2};
      std::vector<bool> used(count, false);
      auto pick = [&](std::vector<int>& into) {
        for (int n = reactants(source); n > 0; --n) {
          const int m = metabolite(source);
          if (used[m]) continue;
          used[m] = true;
          into.push_back(m);
        }
      };
      pick(reaction.substrates);
      pick(reaction.products);
      if (!reaction.substrates.empty() && !reaction.products.empty()) reactions.push_back(reaction);
    }
    Load(NetworkSection(concentrations, fixed, reactions, 1));
    const Model& model = document_.model;
    IntegrationSettings loose, tight;
    loose.relativeTolerance = 1e-9;
    tight.relativeTolerance = 1e-13;
    loose.absoluteTolerance = tight.absoluteTolerance = 1e-15;
    const auto looseStates = Run(model, 4, loose);
    const auto tightStates = Run(model, 4, tight);
    ASSERT_EQ(looseStates.size(), tightStates.size());
    for (std::size_t r = 0; r < looseStates.size(); ++r) {
      for (int32_t p = 0; p < model.internalCount; ++p) {
        const double expected = tightStates[r][p];
        EXPECT_NEAR(looseStates[r][p], expected, 1e-6 * std::fabs(expected) + 1e-13)
            << model.metabolites[model.rowOrder[p]].name << " at row " << r;
      }
    }
  }
}

// NAD + Zc is conserved (5.66) and Zc decays to 0.005: at rtol 1e-9 Zc
// stays within 1e-6 relative of its closed form, which it would miss by far
// as the remainder of the total (whose error is rtol times 5.66).
TEST_F(IntegrationAccuracyTest, SmallMemberOfAMoietyKeepsItsOwnAccuracy) {
  // M0 = NAD, M1 = Zc, M2 fixed: Zc + M2 -> NAD + M2 at k = 1.5 (the
  // backward rate 0), so Zc = exp(-1.5 t).
  Load(NetworkSection({4.66, 1, 1}, {false, false, true}, {{{1, 2}, {0, 2}, 1.5, 0}}, 1));
  const Model& model = document_.model;
  ASSERT_EQ(model.moietyCount, 1);
  for (const LinearSolverKind solver : {LinearSolverKind::Direct, LinearSolverKind::Krylov}) {
    IntegrationSettings settings;
    settings.relativeTolerance = 1e-9;
    settings.solver = solver;
    const auto states = Run(model, 3.5, settings);
    ASSERT_EQ(states.size(), 10u);
    for (std::size_t r = 0; r < states.size(); ++r) {
      const double t = 3.5 * static_cast<double>(r + 1) / 10;
      const double zc = std::exp(-1.5 * t);
      EXPECT_NEAR(states[r][model.rowPosition[1]], zc, 1e-6 * zc) << "t = " << t;
      EXPECT_NEAR(states[r][model.rowPosition[0]], 5.66 - zc, 1e-6 * 5.66) << "t = " << t;
    }
  }
}

// A model in a compartment of 1e-12 l and one whose concentrations are
// near 1e-13: with the file's tolerances, scaled to the model, the chain A
// -> B -> C -> D ends within 1e-4 relative of its closed form in every
// metabolite. (A rate is an amount per time from concentrations, so the
// rate constants of the small compartment carry its volume.)
TEST_F(IntegrationAccuracyTest, DefaultTolerancesFitTheModelsScale) {
  struct Scale {
    const char* title;
    double volume;
    double concentration;
  };
  const double k1 = 1, k2 = 0.5, k3 = 0.25, end = 6;
  const double a = std::exp(-k1 * end);
  const double b = k1 / (k2 - k1) * (std::exp(-k1 * end) - std::exp(-k2 * end));
  const double c = k1 * k2 *
                   (std::exp(-k1 * end) / ((k2 - k1) * (k3 - k1)) + std::exp(-k2 * end) / ((k1 - k2) * (k3 - k2)) +
                    std::exp(-k3 * end) / ((k1 - k3) * (k2 - k3)));
  const double exact[] = {a, b, c, 1 - a - b - c};
  for (const Scale scale : {Scale{"1e-12 l", 1e-12, 1}, Scale{"1e-13 M", 1, 1e-13}}) {
    SCOPED_TRACE(scale.title);
    // Irreversible steps written as reversible ones with a backward rate 0.
    Load(NetworkSection({scale.concentration, 0, 0, 0}, {false, false, false, false},
                        {{{0}, {1}, k1 * scale.volume, 0}, {{1}, {2}, k2 * scale.volume, 0},
                         {{2}, {3}, k3 * scale.volume, 0}},
                        scale.volume));
    const Model& model = document_.model;
    const auto states = Run(model, end, IntegrationSettings{});
    for (int m = 0; m < 4; ++m) {
      const double expected = exact[m] * scale.concentration * scale.volume;
      EXPECT_NEAR(states.back()[model.rowPosition[m]], expected, 1e-4 * expected) << "M" << m;
    }
  }
}

// The rule of the scaled tolerances, and --atol taken as it is.
TEST_F(IntegrationAccuracyTest, AbsoluteTolerancesFollowVolumeAndConcentration) {
  Load(NetworkSection({2e-9, 0, 5e-9}, {false, false, true}, {{{0, 2}, {1, 2}, 1, 0}}, 1e-12));
  const Model& model = document_.model;
  const std::vector<double> scaled = AbsoluteTolerances(model, 1e-6, true);
  ASSERT_EQ(scaled.size(), 2u);
  // M0 by its own concentration, M1 (starting at 0) by the largest, M2's.
  EXPECT_DOUBLE_EQ(scaled[model.rowPosition[0]], 1e-6 * 1e-12 * 2e-9);
  EXPECT_DOUBLE_EQ(scaled[model.rowPosition[1]], 1e-6 * 1e-12 * 5e-9);
  EXPECT_EQ(AbsoluteTolerances(model, 1e-6, false), std::vector<double>(2, 1e-6));
}

// On the exchange grid the one relation spans every cell. The Krylov
// solver's run agrees with the direct solver's and with one at rtol 1e-10
// within ten tolerance units in every cell, and the relation's total holds
// to rounding along both runs.
TEST_F(IntegrationAccuracyTest, KrylovAgreesWithDirectOnAGridWideRelation) {
  BuildExchangeGrid(24);
  ASSERT_EQ(grid_.moietyCount, 1);
  IntegrationSettings krylov, direct, tight;
  krylov.solver = LinearSolverKind::Krylov;
  direct.solver = LinearSolverKind::Direct;
  tight.solver = LinearSolverKind::Direct;
  tight.relativeTolerance = 1e-10;
  const auto krylovStates = Run(grid_, 10, krylov);
  const auto directStates = Run(grid_, 10, direct);
  const auto tightStates = Run(grid_, 10, tight);
  const std::vector<double> atol = AbsoluteTolerances(grid_, krylov.absoluteTolerance, true);
  const double total = grid_.moieties[0].concentration;
  for (std::size_t r = 0; r < tightStates.size(); ++r) {
    for (const auto* reference : {&directStates, &tightStates}) {
      double worstUnits = 0;
      int32_t worst = 0;
      for (int32_t p = 0; p < grid_.internalCount; ++p) {
        const double expected = (*reference)[r][p];
        const double units = std::fabs(krylovStates[r][p] - expected) / (1e-6 * std::fabs(expected) + atol[p]);
        if (units <= worstUnits) continue;
        worstUnits = units;
        worst = p;
      }
      EXPECT_LE(worstUnits, 10) << grid_.metabolites[grid_.rowOrder[worst]].name << " at row " << r
                                << (reference == &directStates ? " against direct" : " against tight");
    }
    for (const auto* states : {&krylovStates, &directStates}) {
      double sum = 0;
      for (const SparseEntry& entry : grid_.conservationMatrix.Row(grid_.independentCount)) {
        sum += entry.value * (*states)[r][entry.column];
      }
      EXPECT_NEAR(sum, total, 1e-13 * total) << "row " << r;
    }
  }
}

// Fixed chunks added in a fixed order: the same bits on 1, 2 and 3 threads,
// on a grid long enough for the vectors to be shared out.
TEST_F(IntegrationAccuracyTest, SameBitsOnAnyNumberOfThreads) {
  BuildExchangeGrid(100);
  std::vector<std::vector<double>> first;
  for (const int32_t threads : {1, 2, 3}) {
    IntegrationSettings settings;
    settings.solver = LinearSolverKind::Krylov;
    settings.threads = threads;
    const auto states = Run(grid_, 10, settings);
    if (first.empty()) {
      first = states;
      continue;
    }
    EXPECT_TRUE(states == first) << threads << " threads";
  }
}

}  // namespace
}  // namespace plexa
