#pragma once

// The host's view of a plug-in: its 18 exports, looked up by name in a
// library that dlopen loaded. Shared by the tool that tries a plug-in and by
// the tests that load the plug-ins as the simulator does.

#include <dlfcn.h>

#include <string>

#include "optdll.h"

namespace plexa::optplugin {

struct PluginExports {
  OptDLLInitFn Init = nullptr;
  OptDLLNameFn WriteName = nullptr;
  OptDLLVersionFn Version = nullptr;
  OptDLLParameterNumberFn ParameterNumber = nullptr;
  OptDLLParameterNameFn ParameterName = nullptr;
  OptDLLSetMethodParameterFn SetMethodParameter = nullptr;
  OptDLLIsBoundedFn IsBounded = nullptr;
  OptDLLIsConstrainedFn IsConstrained = nullptr;
  OptDLLRoutinesFn Routines = nullptr;
  // OptDLLCreateArrays takes the residual count too where the plug-in solves
  // least-squares problems (bit 2 of Routines); CreateArrays picks the form.
  void* createArrays = nullptr;
  OptDLLSetOptParamFn SetOptParam = nullptr;
  OptDLLSetConstrFn SetConstr = nullptr;
  OptDLLSetCallbackFn SetCallback = nullptr;
  OptDLLOptimiseFn Optimise = nullptr;
  OptDLLSolveLsqFn SolveLsq = nullptr;
  OptDLLGetOptParameterFn GetOptParameter = nullptr;
  OptDLLGetObjFFn GetObjF = nullptr;
  OptDLLClearMemoryFn ClearMemory = nullptr;

  int CreateArrays(int n, int constraintCount, int residualCount) const {
    if ((Routines() & 2) != 0) {
      return reinterpret_cast<OptDLLCreateArraysLsqFn>(createArrays)(n, constraintCount, residualCount);
    }
    return reinterpret_cast<OptDLLCreateArraysFn>(createArrays)(n, constraintCount);
  }
};

// Looks up every export of the library behind handle. Returns the name of
// the first export the library lacks, or an empty text when it has all.
inline std::string ResolveExports(void* handle, PluginExports& exports) {
  std::string missing;
  const auto resolve = [&](const char* symbol, auto& function) {
    void* address = dlsym(handle, symbol);
    if (address == nullptr && missing.empty()) missing = symbol;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
  };
  resolve("OptDLLInit", exports.Init);
  resolve("OptDLLName", exports.WriteName);
  resolve("OptDLLVersion", exports.Version);
  resolve("OptDLLParameterNumber", exports.ParameterNumber);
  resolve("OptDLLParameterName", exports.ParameterName);
  resolve("OptDLLSetMethodParameter", exports.SetMethodParameter);
  resolve("OptDLLIsBounded", exports.IsBounded);
  resolve("OptDLLIsConstrained", exports.IsConstrained);
  resolve("OptDLLRoutines", exports.Routines);
  resolve("OptDLLCreateArrays", exports.createArrays);
  resolve("OptDLLSetOptParam", exports.SetOptParam);
  resolve("OptDLLSetConstr", exports.SetConstr);
  resolve("OptDLLSetCallback", exports.SetCallback);
  resolve("OptDLLOptimise", exports.Optimise);
  resolve("OptDLLSolveLsq", exports.SolveLsq);
  resolve("OptDLLGetOptParameter", exports.GetOptParameter);
  resolve("OptDLLGetObjF", exports.GetObjF);
  resolve("OptDLLClearMemory", exports.ClearMemory);
  return missing;
}

}  // namespace plexa::optplugin
