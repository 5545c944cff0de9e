#pragma once

#include <span>

namespace plexa::optplugin {

// Cholesky factorisation (LAPACK DPPTRF, lower triangle) of the symmetric
// n x n matrix held in packed lower storage, in place. False when the matrix
// is not positive definite.
bool FactorisePacked(std::span<double> packed, int n);

// Solves A x = b with the factor of FactorisePacked (LAPACK DPPTRS, one
// right-hand side); b is overwritten by x.
void SolvePacked(std::span<const double> factor, int n, std::span<double> b);

}  // namespace plexa::optplugin
