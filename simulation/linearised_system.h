#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class Model;

// The rate equations of a model linearised at one state, as dense
// matrices (row-major), for the analyses of a steady state:
//
//   E[j][p] = dv_j / dx_p        (steps j, internal metabolites p; amounts)
//   L[p][k] = dx_p / dy_k        (1 for p = k < q, -C[p][k] for a dependent p)
//   NR[i][j]                     (the independent rows of the stoichiometry)
//   J = NR E L                   (the Jacobian of the reduced system, q x q)
//
// E and J as LineariseSparse (sparse_linearisation.h) makes them, here
// with their zeros.
struct LinearisedSystem {
  int32_t independent = 0;
  int32_t internal = 0;
  int32_t steps = 0;
  std::vector<double> elasticities;
  std::vector<double> link;
  std::vector<double> reducedStoichiometry;
  std::vector<double> jacobian;
};

// amounts: every metabolite's amount by analysis position, as the steady
// state's search hands them over.
LinearisedSystem Linearise(const Model& model, const std::vector<double>& amounts, double derivationFactor);

}  // namespace plexa
