#include "simulation/steady_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/krylov_jacobian_solver.h"
#include "simulation/sparse_linearisation.h"
#include "simulation/sparse_steady_analysis.h"
#include "simulation/steady_state_analysis.h"
#include "simulation/thread_pool.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

// A model section of mass-action steps in one compartment of volume 1.
struct SketchStep {
  const char* name;
  std::vector<int> substrates;
  std::vector<int> products;
  // One constant: irreversible; two: reversible.
  std::vector<double> constants;
};
struct SketchMetabolite {
  const char* name;
  double concentration;
  bool fixed = false;
};

std::string Sketch(const std::vector<SketchMetabolite>& metabolites, const std::vector<SketchStep>& steps) {
  std::string text = "Title=Sketch\nTotalMetabolites=" + std::to_string(metabolites.size()) +
                     "\nTotalSteps=" + std::to_string(steps.size()) +
                     "\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n";
  for (const SketchMetabolite& m : metabolites) {
    text += std::string("Metabolite=") + m.name + "\nConcentration=" + std::to_string(m.concentration) +
            "\nCompartment=0\nType=" + (m.fixed ? "0" : "1") + "\n";
  }
  for (const SketchStep& s : steps) {
    const bool reversible = s.constants.size() == 2;
    text += std::string("Step=") + s.name + "\nEquation=x\nKineticType=Mass action (" +
            (reversible ? "reversible" : "irreversible") + ")\nFlux=0\nReversible=" + (reversible ? "1" : "0") +
            "\nSubstrates=" + std::to_string(s.substrates.size()) + "\nProducts=" + std::to_string(s.products.size()) +
            "\nModifiers=0\nConstants=" + std::to_string(s.constants.size()) + "\n";
    for (std::size_t i = 0; i < s.substrates.size(); ++i) {
      text += "Subs" + std::to_string(i) + "=" + std::to_string(s.substrates[i]) + "\n";
    }
    for (std::size_t i = 0; i < s.products.size(); ++i) {
      text += "Prod" + std::to_string(i) + "=" + std::to_string(s.products[i]) + "\n";
    }
    for (std::size_t i = 0; i < s.constants.size(); ++i) {
      text += "Param" + std::to_string(i) + "=" + std::to_string(s.constants[i]) + "\n";
    }
  }
  return text + "Compartment=cell\nVolume=1.000000e+00\nComments\nEndComments\n";
}

// The Schlogl model, dx/dt = 6x^2 - x^3 + 6 - 11x = -(x-1)(x-2)(x-3):
// stable states at 1 and 3, a saddle at 2.
const std::vector<SketchMetabolite> kSchloglMetabolites = {{"A", 1, true}, {"X", 0.5}, {"B", 1, true}};
const std::vector<SketchStep> kSchloglSteps = {
    {"R1", {0, 1, 1}, {1, 1, 1}, {6}}, {"R2", {1, 1, 1}, {0, 1, 1}, {1}},
    {"R3", {2}, {1}, {6}},             {"R4", {1}, {2}, {11}}};

class SteadyStateTest : public testing::BuiltInTypesTest {
 protected:
  void Load(const std::string& section) {
    const std::string text = testing::ModelFileWith(section) + "\n";
    ASSERT_TRUE(document_.ParseText(text.c_str()));
  }
  void LoadExample(const char* name) {
    ASSERT_EQ(document_.Load(std::string(PLEXA_SOURCE_DIR) + "/examples/" + name), 1);
  }
  double Concentration(const SteadyStateOutcome& outcome, const char* name) const {
    const Model& model = document_.model;
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      if (model.metabolites[m].name != name) continue;
      const double volume = model.compartments[model.metabolites[m].compartment].volume;
      return outcome.amounts[model.rowPosition[m]] / volume;
    }
    ADD_FAILURE() << "no metabolite " << name;
    return 0;
  }
  void SetInitial(const char* name, double concentration) {
    for (Metabolite& metabolite : document_.model.metabolites) {
      if (metabolite.name == name) metabolite.concentration = concentration;
    }
  }
  // The exchange example on a grid with A mobile and k1 scattered by 40 %,
  // so that the cells differ and the one relation A + B spans them all.
  void BuildExchangeGrid(int32_t rows, int32_t columns, Model& grid) {
    LoadExample("exchange.zym");
    document_.model.metabolites[0].mobile = 1;
    document_.model.steps[0].parameterScatter[0] = Scatter{ScatterDistribution::Uniform, 40};
    ExtensionSettings extension = ExtensionSettings::StartValues();
    extension.gridRows = rows;
    extension.gridColumns = columns;
    RandomVariates random;
    ASSERT_TRUE(BuildExtendedModel(document_.model, extension, Types(), random, grid));
  }
  LinearisedSystem LineariseAt(const SteadyStateOutcome& outcome) const {
    return Linearise(document_.model, outcome.amounts, 1e-4);
  }

  ModelDocument document_{Context()};
  SteadyStateSettings settings_;
};

TEST_F(SteadyStateTest, ClosedForms) {
  // A <-> B with k1 = 1, k2 = 0.5 and A + B = 1: A = 1/3.
  LoadExample("exchange.zym");
  SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(outcome.found);
  EXPECT_EQ(outcome.method, "newton");
  EXPECT_NEAR(Concentration(outcome, "A"), 1.0 / 3, 1e-12);
  EXPECT_NEAR(Concentration(outcome, "B"), 2.0 / 3, 1e-12);
  // A fixed source X0 = 2 feeds S1 -> S2 -> the fixed sink: every flux is
  // 2 * 1, so S1 = 2 / 0.5 and S2 = 2 / 4.
  Load(Sketch({{"X0", 2, true}, {"S1", 0}, {"S2", 0}, {"X3", 0, true}},
              {{"IN", {0}, {1}, {1}}, {"MID", {1}, {2}, {0.5}}, {"OUT", {2}, {3}, {4}}}));
  for (const SteadyStateStrategy strategy : {SteadyStateStrategy::Newton, SteadyStateStrategy::Integration}) {
    settings_.strategy = strategy;
    outcome = FindSteadyState(document_.model, settings_);
    ASSERT_TRUE(outcome.found) << static_cast<int>(strategy);
    EXPECT_NEAR(Concentration(outcome, "S1"), 4, 1e-8);
    EXPECT_NEAR(Concentration(outcome, "S2"), 0.5, 1e-8);
    for (const double rate : outcome.rates) EXPECT_NEAR(rate, 2, 1e-8);
    EXPECT_LE(outcome.residual, settings_.resolution);
  }
}

TEST_F(SteadyStateTest, BistableModelGivesEachStateFromItsStart) {
  Load(Sketch(kSchloglMetabolites, kSchloglSteps));
  settings_.strategy = SteadyStateStrategy::Newton;
  const struct {
    double start;
    double state;
    const char* verdict;
  } cases[] = {{0.5, 1, "stable"}, {1.9, 2, "unstable"}, {2.1, 2, "unstable"}, {4, 3, "stable"}};
  for (const auto& c : cases) {
    SetInitial("X", c.start);
    const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
    ASSERT_TRUE(outcome.found) << c.start;
    EXPECT_NEAR(Concentration(outcome, "X"), c.state, 1e-9) << c.start;
    const Stability stability = AnalyseStability(LineariseAt(outcome));
    EXPECT_EQ(stability.verdict, c.verdict) << c.start;
    // f'(x) = -3x^2 + 12x - 11: -2 at 1 and 3, +1 at the saddle.
    EXPECT_NEAR(stability.eigenvalues[0].real(), c.state == 2 ? 1 : -2, 1e-6) << c.start;
  }
  // Integration never reaches the saddle: from just above it, X goes to 3.
  settings_.strategy = SteadyStateStrategy::Integration;
  SetInitial("X", 2.1);
  const SteadyStateOutcome integrated = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(integrated.found);
  EXPECT_NEAR(Concentration(integrated, "X"), 3, 1e-8);
}

TEST_F(SteadyStateTest, BrusselatorIsAnUnstableFocus) {
  // A -> X, 2X + Y -> 3X, B + X -> B + Y, X -> E with A = 1, B = 3: the
  // state X = 1, Y = 3 has the eigenvalues 0.5 +/- 0.866i.
  Load(Sketch({{"A", 1, true}, {"X", 1.2}, {"Y", 2.8}, {"B", 3, true}, {"E", 0, true}},
              {{"R1", {0}, {1}, {1}},
               {"R2", {1, 1, 2}, {1, 1, 1}, {1}},
               {"R3", {3, 1}, {3, 2}, {1}},
               {"R4", {1}, {4}, {1}}}));
  const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(outcome.found);
  EXPECT_NEAR(Concentration(outcome, "X"), 1, 1e-9);
  EXPECT_NEAR(Concentration(outcome, "Y"), 3, 1e-9);
  const Stability stability = AnalyseStability(LineariseAt(outcome));
  EXPECT_EQ(stability.verdict, "unstable");
  EXPECT_TRUE(stability.oscillatory);
  EXPECT_NEAR(stability.eigenvalues[0].real(), 0.5, 1e-6);
  EXPECT_NEAR(std::fabs(stability.eigenvalues[0].imag()), std::sqrt(3.0) / 2, 1e-6);
}

TEST_F(SteadyStateTest, ModelWithoutSteadyStateIsReportedByEveryMethod) {
  // A constant supply of X that nothing consumes.
  Load(Sketch({{"A", 1, true}, {"X", 0}}, {{"R1", {0}, {1}, {1}}}));
  settings_.maxTime = 100;
  const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  EXPECT_FALSE(outcome.found);
  ASSERT_EQ(outcome.failures.size(), 3u);
  EXPECT_EQ(outcome.failures[0].rfind("newton: ", 0), 0u) << outcome.failures[0];
  EXPECT_EQ(outcome.failures[1].rfind("integration: not steady by time 100", 0), 0u) << outcome.failures[1];
  EXPECT_EQ(outcome.failures[2].rfind("newton: ", 0), 0u) << outcome.failures[2];
}

// dX/dt = X - 1 (X -> 2X at rate X, and a constant flux of 1 out): the
// state X = 1 repels, so integration leaves it and only the reversed flow
// reaches it.
TEST_F(SteadyStateTest, BackIntegrationReachesASource) {
  std::string section = Sketch({{"X", 0.5}, {"Y", 0, true}}, {{"GROW", {0}, {0, 0}, {1}}, {"OUT", {0}, {1}, {1}}});
  const std::string massAction = "KineticType=Mass action (irreversible)";
  section.replace(section.rfind(massAction), massAction.size(), "KineticType=Constant flux (irreversible)");
  Load(section);
  settings_.strategy = SteadyStateStrategy::Integration;
  settings_.maxTime = 1000;
  SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  EXPECT_FALSE(outcome.found);
  settings_.backIntegration = true;
  outcome = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(outcome.found) << outcome.failures.back();
  EXPECT_EQ(outcome.method, "backward integration");
  EXPECT_NEAR(Concentration(outcome, "X"), 1, 1e-8);
  EXPECT_EQ(AnalyseStability(LineariseAt(outcome)).verdict, "unstable");
}

TEST_F(SteadyStateTest, NegativeConcentrationIsNoSteadyState) {
  // A <-> B from A = 1, B = -2: Newton keeps the total -1, and so
  // reaches A = -1/3.
  LoadExample("exchange.zym");
  SetInitial("B", -2);
  settings_.strategy = SteadyStateStrategy::Newton;
  const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  EXPECT_FALSE(outcome.found);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0], "newton: the state reached has a negative concentration of A");
}

// A pathway with a conserved pair: a fixed source feeds S1, which turns A
// into B on its way to S2; B returns to A; S2 leaves for a fixed sink.
TEST_F(SteadyStateTest, ControlCoefficientsObeyTheTheorems) {
  Load(Sketch({{"X0", 2, true}, {"S1", 1}, {"S2", 1}, {"A", 1}, {"B", 0.5}, {"X3", 0, true}},
              {{"IN", {0}, {1}, {1, 0.2}},
               {"CONV", {1, 3}, {2, 4}, {0.8, 0.1}},
               {"BACK", {4}, {3}, {2}},
               {"OUT", {2}, {5}, {1.5}}}));
  const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(outcome.found);
  const LinearisedSystem linear = LineariseAt(outcome);
  const std::size_t s = 4, n = 4, q = 3;
  ASSERT_EQ(linear.internal, 4);
  ASSERT_EQ(linear.independent, 3);

  const ControlCoefficients scaled = AnalyseControl(linear, outcome.amounts, outcome.rates, true);
  for (std::size_t i = 0; i < s; ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < s; ++k) sum += scaled.fluxControl[i * s + k];
    EXPECT_NEAR(sum, 1, 1e-8) << "flux summation, row " << i;
  }
  for (std::size_t p = 0; p < n; ++p) {
    double sum = 0;
    for (std::size_t k = 0; k < s; ++k) sum += scaled.concentrationControl[p * s + k];
    EXPECT_NEAR(sum, 0, 1e-8) << "concentration summation, row " << p;
  }
  // Connectivity, unscaled: CJ E L = 0 and Cs E L = -L.
  const ControlCoefficients unscaled = AnalyseControl(linear, outcome.amounts, outcome.rates, false);
  std::vector<double> elasticityLink(s * q, 0.0);
  for (std::size_t j = 0; j < s; ++j) {
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t k = 0; k < q; ++k) elasticityLink[j * q + k] += linear.elasticities[j * n + p] * linear.link[p * q + k];
    }
  }
  for (std::size_t k = 0; k < q; ++k) {
    for (std::size_t i = 0; i < s; ++i) {
      double flux = 0;
      for (std::size_t j = 0; j < s; ++j) flux += unscaled.fluxControl[i * s + j] * elasticityLink[j * q + k];
      EXPECT_NEAR(flux, 0, 1e-8) << "flux connectivity " << i << "," << k;
    }
    for (std::size_t p = 0; p < n; ++p) {
      double concentration = 0;
      for (std::size_t j = 0; j < s; ++j) {
        concentration += unscaled.concentrationControl[p * s + j] * elasticityLink[j * q + k];
      }
      EXPECT_NEAR(concentration, -linear.link[p * q + k], 1e-8) << "concentration connectivity " << p << "," << k;
    }
  }
  // The elasticity of mass action by its own substrate is 1, scaled.
  const std::size_t outStep = 3, s2 = static_cast<std::size_t>(document_.model.rowPosition[2]);
  EXPECT_NEAR(scaled.elasticities[outStep * n + s2], 1, 1e-7);
}

// Newton's method with GMRES and the unit blocks finds the state the direct
// solver finds, on a 4 x 5 exchange grid whose cells differ in k1 and
// exchange A, with the one relation A + B that spans every cell.
TEST_F(SteadyStateTest, KrylovSolverAgreesWithTheDirectOne) {
  Model grid;
  ASSERT_NO_FATAL_FAILURE(BuildExchangeGrid(4, 5, grid));
  settings_.strategy = SteadyStateStrategy::Newton;
  settings_.integration.solver = LinearSolverKind::Direct;
  const SteadyStateOutcome direct = FindSteadyState(grid, settings_);
  settings_.integration.solver = LinearSolverKind::Krylov;
  const SteadyStateOutcome krylov = FindSteadyState(grid, settings_);
  ASSERT_TRUE(direct.found && krylov.found);
  EXPECT_EQ(krylov.solver, LinearSolverKind::Krylov);
  for (int32_t p = 0; p < grid.internalCount; ++p) {
    EXPECT_NEAR(krylov.amounts[p], direct.amounts[p], 1e-8 * std::fabs(direct.amounts[p]) + 1e-12) << p;
  }
}

// GMRES with the two-level preconditioner, which serves the analyses of
// models too large for the LU factors, solves as the factors do.
TEST_F(SteadyStateTest, KrylovSolvesOfTheJacobianAgreeWithTheFactors) {
  Model grid;
  ASSERT_NO_FATAL_FAILURE(BuildExchangeGrid(6, 7, grid));
  const SteadyStateOutcome outcome = FindSteadyState(grid, settings_);
  ASSERT_TRUE(outcome.found);
  const SparseLinearisation linear = LineariseSparse(grid, outcome.amounts, 1e-6);
  std::string error;
  auto factors = JacobianFactors::Factor(linear, error);
  ThreadPool pool(2);
  auto krylov = KrylovJacobianSolver::Create(grid, linear, pool, error);
  ASSERT_TRUE(factors && krylov) << error;
  std::vector<double> b(static_cast<std::size_t>(linear.independent)), direct(b.size()), iterative(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::cos(0.7 * static_cast<double>(i));
  ASSERT_TRUE(factors->Solve(b.data(), direct.data()));
  ASSERT_TRUE(krylov->Solve(b.data(), iterative.data())) << krylov->Failure();
  for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(iterative[i], direct[i], 1e-8 * (1 + std::fabs(direct[i]))) << i;
}

// The sparse analyses of the largest models against the dense ones, on a
// reversible chain of six with the conserved pair of the pathway above.
TEST_F(SteadyStateTest, SparseAnalysesAgreeWithTheDenseOnes) {
  Load(Sketch({{"X0", 2, true}, {"S1", 1}, {"S2", 1}, {"S3", 1}, {"S4", 1}, {"A", 1}, {"B", 0.5}, {"X5", 0, true}},
              {{"IN", {0}, {1}, {1, 0.2}},
               {"M1", {1}, {2}, {0.9, 0.3}},
               {"M2", {2, 5}, {3, 6}, {0.8, 0.1}},
               {"BACK", {6}, {5}, {2}},
               {"M3", {3}, {4}, {1.2, 0.4}},
               {"OUT", {4}, {7}, {1.5}}}));
  const SteadyStateOutcome outcome = FindSteadyState(document_.model, settings_);
  ASSERT_TRUE(outcome.found);
  const LinearisedSystem dense = LineariseAt(outcome);
  const SparseLinearisation sparse = LineariseSparse(document_.model, outcome.amounts, 1e-4);
  std::string error;
  auto factors = JacobianFactors::Factor(sparse, error);
  ASSERT_TRUE(factors) << error;

  const Stability all = AnalyseStability(dense);
  const std::optional<Stability> nearZero = EigenvaluesNearZero(sparse, *factors, 3, error);
  ASSERT_TRUE(nearZero) << error;
  EXPECT_TRUE(nearZero->nearZeroOnly);
  EXPECT_EQ(nearZero->verdict, all.verdict);
  // The three nearest 0 of all six, each found by the sparse solver.
  std::vector<std::complex<double>> expected = all.eigenvalues;
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  ASSERT_GE(nearZero->eigenvalues.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    double nearest = INFINITY;
    for (const auto& found : nearZero->eigenvalues) nearest = std::min(nearest, std::abs(found - expected[i]));
    EXPECT_LT(nearest, 1e-8 * std::abs(expected[i])) << expected[i];
  }

  const ControlCoefficients control = AnalyseControl(dense, outcome.amounts, outcome.rates, true, 1e-9);
  const std::size_t s = 6, n = 6;
  for (const int32_t step : {0, 2, 5}) {
    const StepControl column = ControlOfStep(sparse, *factors, step, outcome.amounts, outcome.rates, true, 1e-9);
    for (std::size_t j = 0; j < s; ++j) {
      EXPECT_NEAR(column.fluxControl[j], control.fluxControl[j * s + step], 1e-10) << step << " on J" << j;
    }
    for (std::size_t p = 0; p < n; ++p) {
      EXPECT_NEAR(column.concentrationControl[p], control.concentrationControl[p * s + step], 1e-10)
          << step << " on " << p;
    }
  }
}

}  // namespace
}  // namespace plexa
