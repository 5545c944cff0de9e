#include "simulation/reaction_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/sparse_jacobian.h"
#include "simulation/step_rates.h"
#include "simulation/thread_pool.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

class ReactionSystemTest : public testing::BuiltInTypesTest {
 protected:
  // The glycolysis example on a 2 x 2 grid with mobile glucose and scattered
  // volumes, so that rates read volumes other than 1 and transport steps
  // join the units.
  void BuildGlycolysisGrid() { BuildGrid("glycolysis.zym", "Glc", false); }
  // Every law of the examples has a packed record; here the first
  // Henri-Michaelis-Menten step of every unit takes a law that has none.
  void BuildGlycolysisGridWithGeneralSteps() { BuildGrid("glycolysis.zym", "Glc", true); }

  void BuildGrid(const std::string& example, const std::string& mobile, bool oneGeneralStep) {
    ModelDocument document(Context());
    ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/" + example), 1);
    for (Metabolite& metabolite : document.model.metabolites) metabolite.mobile = metabolite.name == mobile;
    if (oneGeneralStep) {
      auto henri = std::find_if(document.model.steps.begin(), document.model.steps.end(), [](const Step& step) {
        return step.kineticTypeName.str() == "Henri-Michaelis-Menten (irreversible)";
      });
      ASSERT_NE(henri, document.model.steps.end());
      henri->kineticTypeName = "Substrate inhibition (irr)";
      henri->kineticType = Types().Lookup("Substrate inhibition (irr)");
      ASSERT_NE(henri->kineticType, nullptr);
      henri->SetParameterCount(3);
      for (int i = 0; i < 3; ++i) henri->parameters[i] = 0.5 + i;
    }
    for (Compartment& compartment : document.model.compartments) {
      compartment.volumeScatter = Scatter{ScatterDistribution::Uniform, 40};
    }
    ExtensionSettings settings = ExtensionSettings::StartValues();
    settings.gridRows = settings.gridColumns = 2;
    RandomVariates random;
    ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, model_));
  }

  void ExpectRatesOfTheLaws();

  Model model_;
  // Two threads, so the pool's chunks are shared out.
  ThreadPool pool_{2};
};

// The packed mass-action records and the general path give every step the
// rate its law gives, to the last bit, at the initial state and elsewhere,
// in a model of both kinds of steps and in one whose steps are all packed.
TEST_F(ReactionSystemTest, RatesAreThoseOfTheLaws) {
  for (const bool allPacked : {false, true}) {
    SCOPED_TRACE(allPacked ? "all packed" : "some general");
    if (allPacked) {
      BuildGlycolysisGrid();
    } else {
      BuildGlycolysisGridWithGeneralSteps();
    }
    ExpectRatesOfTheLaws();
  }
}

void ReactionSystemTest::ExpectRatesOfTheLaws() {
  ReactionSystem system(model_, pool_);
  std::vector<double> y(system.InternalCount());
  system.InitialState(y.data());
  for (const double scale : {0.0, 0.01}) {
    for (std::size_t i = 0; i < y.size(); ++i) y[i] *= 1.0 + scale * static_cast<double>(i % 7);
    system.SetState(y.data());
    ASSERT_EQ(system.ComputeRates(), -1);
    for (int32_t j = 0; j < model_.stepCount; ++j) {
      EXPECT_EQ(system.Rates()[j], static_cast<double>(StepRate(model_, system.Amounts().data(), j)))
          << model_.steps[j].name;
    }
  }
}

// The derivatives are N v for every internal metabolite, and the rows of
// the conservation relations annihilate them, so the totals cannot move.
TEST_F(ReactionSystemTest, DerivativesAreTheStoichiometryTimesTheRates) {
  BuildGlycolysisGrid();
  ReactionSystem system(model_, pool_);
  const int32_t n = system.InternalCount();
  ASSERT_GT(system.RelationCount(), 0);
  std::vector<double> y(n), dydt(n);
  system.InitialState(y.data());
  for (int32_t i = 0; i < n; ++i) y[i] *= 0.5 + 0.1 * (i % 5);
  system.SetState(y.data());
  system.ComputeRates();
  system.Derivatives(dydt.data());
  for (int32_t i = 0; i < n; ++i) {
    double expected = 0;
    for (const SparseEntry& entry : model_.stoichiometry.Row(model_.rowOrder[i])) {
      expected += entry.value * system.Rates()[entry.column];
    }
    EXPECT_DOUBLE_EQ(dydt[i], expected) << model_.metabolites[model_.rowOrder[i]].name;
  }
  for (int32_t r = 0; r < system.RelationCount(); ++r) {
    double change = 0, scale = 0;
    for (const auto* term = system.RelationBegin(r); term != system.RelationEnd(r); ++term) {
      change += term->coefficient * dydt[term->index];
      scale += std::abs(term->coefficient * dydt[term->index]);
    }
    EXPECT_LE(std::abs(change), 1e-14 * scale) << model_.moieties[r].name;
  }
}

// The Jacobian for the direct solver against difference quotients of the
// whole right-hand side, column by column: a missing pattern entry would
// only slow the Newton iteration, which no time course would show.
TEST_F(ReactionSystemTest, SparseJacobianMatchesDifferenceQuotients) {
  BuildGlycolysisGrid();
  ReactionSystem system(model_, pool_);
  const int32_t q = system.InternalCount();
  std::vector<double> y(q), base(q), shifted(q);
  system.InitialState(y.data());
  auto evaluate = [&](std::vector<double>& into) {
    system.SetState(y.data());
    system.ComputeRates();
    system.Derivatives(into.data());
  };
  evaluate(base);
  system.ComputeRateDerivatives();
  SparseJacobian jacobian(system);
  std::vector<double> values(jacobian.NonzeroCount());
  jacobian.Fill(values.data());
  // Dense copy of the sparse Jacobian.
  std::vector<std::vector<double>> dense(q, std::vector<double>(q, 0.0));
  for (int32_t i = 0; i < q; ++i) {
    for (int64_t e = jacobian.RowStart()[i]; e < jacobian.RowStart()[i + 1]; ++e) {
      dense[i][jacobian.Columns()[e]] = values[e];
    }
  }
  for (int32_t k = 0; k < q; ++k) {
    const double saved = y[k];
    const double h = 1e-6 * std::max(std::abs(saved), 1.0);
    y[k] = saved + h;
    evaluate(shifted);
    y[k] = saved;
    for (int32_t i = 0; i < q; ++i) {
      const double quotient = (shifted[i] - base[i]) / h;
      EXPECT_NEAR(dense[i][k], quotient, 1e-4 * (1 + std::abs(quotient)))
          << model_.metabolites[model_.rowOrder[i]].name << " by " << model_.metabolites[model_.rowOrder[k]].name;
    }
  }
}

}  // namespace
}  // namespace plexa
