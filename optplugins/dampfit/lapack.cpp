#include "optplugins/dampfit/lapack.h"

#include <cstddef>

// LAPACK's Fortran entry points; the trailing argument is the hidden length of
// the character argument.
extern "C" {
void dpptrf_(const char* uplo, const int* n, double* ap, int* info, std::size_t uploLength);
void dpptrs_(const char* uplo, const int* n, const int* nrhs, const double* ap, double* b, const int* ldb, int* info,
             std::size_t uploLength);
}

namespace plexa::optplugin {

bool FactorisePacked(std::span<double> packed, int n) {
  int info = 0;
  dpptrf_("L", &n, packed.data(), &info, 1);
  return info == 0;
}

void SolvePacked(std::span<const double> factor, int n, std::span<double> b) {
  const int rightHandSides = 1;
  int info = 0;
  dpptrs_("L", &n, &rightHandSides, factor.data(), b.data(), &n, &info, 1);
}

}  // namespace plexa::optplugin
