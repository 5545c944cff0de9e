#pragma once

#include <span>

namespace plexa::optplugin {

// What each plug-in supplies to the exports it shares with the others. Each
// plug-in also defines OptDLLCreateArrays and OptDLLOptimise itself, and
// either its own OptDLLSolveLsq and OptDLLSetConstr or the shared ones that
// refuse them.
struct MethodInfo {
  const char* name;
  int version;
  std::span<const char* const> parameterNames;
  int routines;
  int isConstrained;
};

extern const MethodInfo kMethodInfo;

// Part of OptDLLInit: restores the method parameters that have defaults and
// whatever else the method resets.
void ResetMethod();
void SetMethodParameter(int index, double value);
// Frees the arrays the method owns beyond the shared ones.
void FreeWorkArrays();

}  // namespace plexa::optplugin
