// dampfit: the Levenberg-Marquardt plug-in.

#define OPTDLL_RESIDUAL_COUNT
#include "optdll.h"
#include "optplugins/common/array_allocator.h"
#include "optplugins/common/method.h"
#include "optplugins/common/method_parameters.h"
#include "optplugins/common/plugin_state.h"
#include "optplugins/dampfit/damped_newton.h"
#include "optplugins/dampfit/dampfit_state.h"
#include "optplugins/dampfit/newton_problems.h"

namespace plexa::optplugin {
namespace {

// The positions match the indices that SetMethodParameter handles.
constexpr const char* kParameterNames[] = {"Max. Iter.", "Tolerance"};

}  // namespace

const MethodInfo kMethodInfo = {"Levenberg-Marquardt", 101300, kParameterNames, 3, 0};

DampfitState& Dampfit() {
  static DampfitState state;
  return state;
}

// Runs within OptDLLInit, so settings made before that call are lost and have to be made again.
void ResetMethod() {
  Dampfit().maxIterations = 50;
  Dampfit().tolerance = 1e-5;
}

void SetMethodParameter(int index, double value) {
  if (index == 0) SetIterationLimit(Dampfit().maxIterations, value);
  if (index == 1) SetPositive(Dampfit().tolerance, value);
}

void FreeWorkArrays() {
  DampfitState& w = Dampfit();
  // A new work array must be listed here too, or it keeps its memory when the others are freed.
  for (std::vector<double>* array : {&w.step, &w.matrix, &w.packed, &w.savedGradient, &w.gradient, &w.savedPoint,
                                     &w.residuals, &w.jacobian, &w.trialResiduals}) {
    Free(*array);
  }
}

}  // namespace plexa::optplugin

using namespace plexa::optplugin;

extern "C" {

int OptDLLCreateArrays(int n, int constraintCount, int m) {
  ArrayAllocator allocator = StartCreateArrays(n, 3);
  DampfitState& w = Dampfit();
  w.residualCount = m;
  // Widened before multiplying: n = 50000 gives 2500000000 matrix elements, more than a 32-bit int
  // holds.
  const std::int64_t size = n;
  allocator.Allocate(w.step, size, 4);
  // A negative n has already failed in StartCreateArrays, so its positive square is not allocated.
  allocator.Allocate(w.matrix, size * size, 5);
  // One triangle with its diagonal: n = 3 needs 6 elements.
  allocator.Allocate(w.packed, size * (size + 1) / 2, 6);
  allocator.Allocate(w.savedGradient, size, 7);
  allocator.Allocate(w.gradient, size, 8);
  allocator.Allocate(w.savedPoint, size, 9);
  // m = 0 succeeds and leaves the residual arrays empty, which is enough for OptDLLOptimise.
  allocator.Allocate(w.residuals, m, 11);
  allocator.Allocate(w.jacobian, m < 0 ? -1 : size * m, 12);
  allocator.Allocate(w.trialResiduals, m, 13);
  return FinishCreateArrays(allocator, n, constraintCount);
}

// Returns 0 however the loop ended; the point and its objective stay in the shared state for
// OptDLLGetOptParameter and OptDLLGetObjF.
int OptDLLOptimise(ObjectiveFunction objective) {
  ObjectiveNewtonProblem problem(objective);
  DampedNewtonLoop(problem);
  return 0;
}

// The callback fills arrays of m elements, so it must not write more than the m given to
// OptDLLCreateArrays.
int OptDLLSolveLsq(ResidualFunction residuals) {
  LeastSquaresNewtonProblem problem(residuals);
  DampedNewtonLoop(problem);
  return 0;
}

}  // extern "C"
