#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class Model;

// The rate equations of a model linearised at one state, in the sparse
// forms the largest models need (the dense forms of linearised_system.h are
// made from these):
//
//   E[j][p] = dv_j / dx_p, for the internal metabolites p that step j's law
//             reads, by central differences with the relative step
//             derivationFactor of the amount (of the mean internal amount
//             where the amount is 0);
//   M = NR E L, the Jacobian of the reduced system (q x q), in compressed
//             rows, L the link matrix (1 for an independent metabolite,
//             -C[d][k] for a dependent d through its relation).
struct SparseLinearisation {
  int32_t independent = 0;
  int32_t internal = 0;
  int32_t steps = 0;
  // Step j's entries: elasticityStart[j] .. elasticityStart[j+1]-1.
  std::vector<int64_t> elasticityStart;
  std::vector<int32_t> elasticityPosition;
  std::vector<double> elasticity;
  // Independent row i of the stoichiometry: (step, coefficient).
  std::vector<int64_t> stoichiometryStart;
  std::vector<int32_t> stoichiometryStep;
  std::vector<double> stoichiometryCoefficient;
  // Dependent position d's relation, solved for d: (independent position
  // k, C[d][k] / C[d][d]), entries relationStart[d - q] ..
  // relationStart[d - q + 1]-1, so that x_d = T_d - sum of those terms.
  std::vector<int64_t> relationStart;
  std::vector<int32_t> relationPosition;
  std::vector<double> relationCoefficient;
  // M in compressed rows, columns ascending within a row.
  std::vector<int64_t> rowStart;
  std::vector<int64_t> columns;
  std::vector<double> values;
};

class ReactionSystem;
class ThreadPool;

// amounts: every metabolite's amount by analysis position.
SparseLinearisation LineariseSparse(const Model& model, const std::vector<double>& amounts, double derivationFactor);

// The structure of the system (the reads of each step, the independent
// rows, the relations) with room for E, the elasticities left 0.
SparseLinearisation LinearisationStructure(const ReactionSystem& system);
// M = NR E L from the structure and E.
void AssembleJacobian(SparseLinearisation& linear);
// product = M v, row by row on the pool.
void MultiplyJacobian(const SparseLinearisation& linear, const double* v, double* product, ThreadPool& pool);

}  // namespace plexa
