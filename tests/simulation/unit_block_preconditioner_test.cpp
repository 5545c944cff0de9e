/*
 * Checks UnitBlockPreconditioner on grid models, once against an independent dense solution and
 * once for a conserved total. Each test reads a small base model, makes A mobile, builds the
 * extended model over the grid and wraps it in a ReactionSystem. State, rates and rate derivatives
 * are then computed in that order, before Setup and Solve use the system. The first test assembles
 * its reference matrix from the sparse Jacobian and hands it to SolveDense; the second compares
 * one weighted sum before and after Solve.
 */
#include "simulation/unit_block_preconditioner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extension/extension_builder.h"
#include "extension/random.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "simulation/reaction_system.h"
#include "simulation/sparse_jacobian.h"
#include "simulation/thread_pool.h"
#include "model/unit_names.h"
#include "support/kinetic_types_fixture.h"
#include "support/model_files.h"

namespace plexa {
namespace {

// A fixed source X feeds A; A <-> B; B flows out. No amount is conserved,
// so the preconditioner is the units' blocks alone.
constexpr std::string_view kOpenExchange = R"(Title=Open exchange
TotalMetabolites=3
TotalSteps=3
TotalMoieties=0
TotalCompartments=1
TotalUDKinetics=0
Metabolite=X
Concentration=1
Compartment=0
Type=0
Metabolite=A
Concentration=0.5
Compartment=0
Type=1
Metabolite=B
Concentration=0.2
Compartment=0
Type=1
Step=IN
Equation=X -> A
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=1
Modifiers=0
Constants=1
Subs0=0
Prod0=1
Param0=2
Step=SWAP
Equation=A = B
KineticType=Reversible Michaelis-Menten
Flux=0
Reversible=1
Substrates=1
Products=1
Modifiers=0
Constants=4
Subs0=1
Prod0=2
Param0=0.5
Param1=2
Param2=3
Param3=1
Step=OUT
Equation=B -> 
KineticType=Mass action (irreversible)
Flux=0
Reversible=0
Substrates=1
Products=0
Modifiers=0
Constants=1
Subs0=2
Param0=0.8
Compartment=cell
Volume=1.000000e+00
Comments
EndComments
)";

// Solves a dense system by Gaussian elimination with partial pivoting.
std::vector<double> SolveDense(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t best = k;
    // The largest remaining entry of column k becomes the pivot, which keeps the factors f at most
    // 1 in size and so limits the growth of rounding errors.
    for (std::size_t i = k + 1; i < n; ++i) best = std::abs(a[i][k]) > std::abs(a[best][k]) ? i : best;
    // Row and right-hand side swap together. This reorders equations, not unknowns, so x needs no
    // reordering at the end.
    std::swap(a[k], a[best]);
    std::swap(b[k], b[best]);
    for (std::size_t i = k + 1; i < n; ++i) {
      // With pivot 2 and entry 1 below it, f is 0.5 and half the pivot row is taken off, which
      // clears the entry. The matrix must be nonsingular, as a zero pivot is not caught.
      const double f = a[i][k] / a[k][k];
      for (std::size_t c = k; c < n; ++c) a[i][c] -= f * a[k][c];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  // The decrement sits in the condition because k is unsigned: for n = 3 the body sees 2, 1, 0 and
  // the loop ends without k >= 0 ever being tested.
  for (std::size_t k = n; k-- > 0;) {
    double sum = b[k];
    for (std::size_t c = k + 1; c < n; ++c) sum -= a[k][c] * x[c];
    x[k] = sum / a[k][k];
  }
  return x;
}

class UnitBlockPreconditionerTest : public testing::BuiltInTypesTest {};

// Solve gives the solution of (I - gamma J_B) z = r, where J_B keeps the
// Jacobian's entries between metabolites of the same grid cell.
TEST_F(UnitBlockPreconditionerTest, SolvesWithTheUnitsBlocks) {
  ModelDocument document(Context());
  const std::string text = testing::ModelFileWith(kOpenExchange) + "\n";
  ASSERT_TRUE(document.ParseText(text.c_str()));
  // Index 1 is A, since X comes first in the model text. B stays in its cell, so A alone links the
  // cells.
  document.model.metabolites[1].mobile = 1;
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = 2;
  settings.gridColumns = 3;
  RandomVariates random;
  Model model;
  ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, model));

  ThreadPool pool(2);
  ReactionSystem system(model, pool);
  const int32_t q = system.InternalCount();
  ASSERT_EQ(system.RelationCount(), 0);
  // Two variable metabolites, A and B, in 2 * 3 = 6 cells give 12; the fixed X adds no unknowns.
  ASSERT_EQ(q, 12);
  std::vector<double> y(q);
  system.InitialState(y.data());
  // The rates and their derivatives belong to the state set here, so a changed state needs all
  // three calls again before the Jacobian is filled.
  system.SetState(y.data());
  system.ComputeRates();
  system.ComputeRateDerivatives();
  SparseJacobian jacobian(system);
  std::vector<double> values(jacobian.NonzeroCount());
  jacobian.Fill(values.data());

  const double gamma = 0.37;
  // Jacobian rows and columns are positions in the internal order. rowOrder leads back to the
  // metabolite, whose name carries the unit it belongs to.
  auto unitOf = [&](int32_t position) { return ParseUnitName(model.metabolites[model.rowOrder[position]].name).Key(); };
  std::vector<std::vector<double>> matrix(q, std::vector<double>(q, 0.0));
  int64_t dropped = 0;
  for (int32_t i = 0; i < q; ++i) {
    // The identity's 1 goes in before the row's entries are subtracted, so a diagonal Jacobian
    // entry of -2 ends as 1 + 0.37 * 2 = 1.74.
    matrix[i][i] = 1;
    for (int64_t e = jacobian.RowStart()[i]; e < jacobian.RowStart()[i + 1]; ++e) {
      const auto k = static_cast<int32_t>(jacobian.Columns()[e]);
      if (unitOf(i) != unitOf(k)) {
        // Counts nonzero entries between different cells. Without any, the block matrix would
        // equal the full one and the comparison could not show that Solve leaves them out.
        dropped += values[e] != 0;
        continue;
      }
      matrix[i][k] -= gamma * values[e];
    }
  }
  EXPECT_GT(dropped, 0) << "transport must couple the cells";

  UnitBlockPreconditioner preconditioner(system);
  EXPECT_EQ(preconditioner.BlockCount(), 6);
  EXPECT_EQ(preconditioner.LargestBlock(), 2);
  const std::vector<double> weights(q, 1.0);
  ASSERT_TRUE(preconditioner.Setup(gamma, weights.data()));
  std::vector<double> r(q), z(q);
  for (int32_t i = 0; i < q; ++i) r[i] = std::sin(1.0 + i);
  preconditioner.Solve(r.data(), z.data());
  const std::vector<double> expected = SolveDense(matrix, r);
  // The bound is absolute near zero and relative for large values, so one constant serves
  // components of any size.
  for (int32_t i = 0; i < q; ++i) EXPECT_NEAR(z[i], expected[i], 1e-12 * (1 + std::abs(expected[i])));
}

// With A mobile, A + B summed over every cell is one relation across all
// blocks, which the blocks alone would not keep (they leave out the
// transport between cells): the preconditioned vector keeps the total the
// residual has, whatever the weights, so GMRES cannot move it.
TEST_F(UnitBlockPreconditionerTest, KeepsTheTotalOfARelationAcrossUnits) {
  ModelDocument document(Context());
  ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"), 1);
  for (Metabolite& metabolite : document.model.metabolites) metabolite.mobile = metabolite.name == "A";
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = 3;
  settings.gridColumns = 4;
  RandomVariates random;
  Model model;
  ASSERT_TRUE(BuildExtendedModel(document.model, settings, Types(), random, model));
  ThreadPool pool(2);
  ReactionSystem system(model, pool);
  const int32_t n = system.InternalCount();
  ASSERT_EQ(system.RelationCount(), 1);
  std::vector<double> y(n);
  system.InitialState(y.data());
  system.SetState(y.data());
  system.ComputeRates();
  system.ComputeRateDerivatives();
  UnitBlockPreconditioner preconditioner(system);
  ASSERT_EQ(preconditioner.SpanningRelationCount(), 1);
  // The relation's left side for any vector: coefficient times component, summed over the terms of
  // relation 0. Using it on both r and z compares the same quantity.
  auto total = [&](const std::vector<double>& v) {
    double sum = 0;
    for (const auto* term = system.RelationBegin(0); term != system.RelationEnd(0); ++term) {
      sum += term->coefficient * v[term->index];
    }
    return sum;
  };
  std::vector<double> r(n), z(n);
  for (int32_t i = 0; i < n; ++i) r[i] = std::cos(2.0 + 3 * i);
  for (const double spread : {1.0, 1e6}) {
    std::vector<double> weights(n, spread);
    // In the second pass one weight is 1 and the others 1e6, a strongly uneven weighting; in the
    // first pass this changes nothing.
    weights[0] = 1;
    ASSERT_TRUE(preconditioner.Setup(0.8, weights.data()));
    preconditioner.Solve(r.data(), z.data());
    // The tolerance grows with n because the total adds up rounding errors from many components.
    EXPECT_NEAR(total(z), total(r), 1e-13 * n) << "weights " << spread;
  }
}

}  // namespace
}  // namespace plexa
