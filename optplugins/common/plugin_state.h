#pragma once

#include <vector>

#include "optdll.h"
#include "optplugins/common/trace_file.h"

namespace plexa::optplugin {

// The problem a loaded library holds. There are no handles: a library serves
// one problem at a time, and its state lives in static storage.
struct PluginState {
  int parameterCount = 0;
  int constraintCount = 0;
  // Slot i holds the host's record of parameter i once the host registered it.
  std::vector<OptParamRecord*> parameters;
  // The parameter values of the result.
  std::vector<double> result;
  double resultObjective = 0.0;
  ProgressCallback progress = nullptr;
  TraceFile trace;

  // The number of parameters a run works on: the size of the arrays that
  // exist, so that a run after a failed or missing OptDLLCreateArrays sees no
  // parameters instead of reading arrays that are not there.
  int RunParameterCount() const { return static_cast<int>(parameters.size()); }
  OptParamRecord& Parameter(int i) const { return *parameters[i]; }
  void ReportProgress(double objective) const {
    if (progress != nullptr) progress(objective);
  }
};

PluginState& State();

// Frees the shared arrays and the method's work arrays.
void FreeAllArrays();

class ArrayAllocator;

// Starts OptDLLCreateArrays: frees the arrays of an earlier problem rather
// than forgetting them, then allocates the n parameter records (code 1) and
// the n results (resultCode); the method's own arrays follow.
ArrayAllocator StartCreateArrays(int n, int resultCode);

// Ends OptDLLCreateArrays: after a failed allocation every array goes and
// the failed allocation's code is returned; otherwise the problem's sizes
// are recorded and 0 is returned.
int FinishCreateArrays(const ArrayAllocator& allocator, int n, int constraintCount);

}  // namespace plexa::optplugin
