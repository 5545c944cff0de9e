// The exports that behave alike in every plug-in.

#include <cmath>
#include <cstring>

#include "optdll.h"
#include "optplugins/common/method.h"
#include "optplugins/common/plugin_state.h"

using namespace plexa::optplugin;

extern "C" {

int OptDLLInit(void) {
  // Arrays of an earlier problem are freed here rather than forgotten, so a
  // host that skips OptDLLClearMemory does not leak them.
  FreeAllArrays();
  PluginState& state = State();
  state.parameterCount = 0;
  state.constraintCount = 0;
  state.progress = nullptr;
  state.trace.Off();
  ResetMethod();
  return 0;
}

void OptDLLName(char* buffer) { std::strcpy(buffer, kMethodInfo.name); }

int OptDLLVersion(void) { return kMethodInfo.version; }

int OptDLLParameterNumber(void) { return static_cast<int>(kMethodInfo.parameterNames.size()); }

char* OptDLLParameterName(int index, char* buffer) {
  const bool known = index >= 0 && static_cast<std::size_t>(index) < kMethodInfo.parameterNames.size();
  std::strcpy(buffer, known ? kMethodInfo.parameterNames[index] : "not used");
  return buffer;
}

void OptDLLSetMethodParameter(int index, double value) { SetMethodParameter(index, value); }

int OptDLLIsBounded(void) { return 1; }

int OptDLLIsConstrained(void) { return kMethodInfo.isConstrained; }

int OptDLLRoutines(void) { return kMethodInfo.routines; }

void OptDLLSetOptParam(int index, OptParamRecord* record) {
  PluginState& state = State();
  if (index < 0 || index >= state.RunParameterCount()) return;
  state.parameters[index] = record;
}

void OptDLLSetCallback(ProgressCallback callback) { State().progress = callback; }

double OptDLLGetOptParameter(int index) {
  // An index outside the result, or a query before any arrays exist, gets
  // NaN instead of a read outside the array.
  const PluginState& state = State();
  if (index < 0 || static_cast<std::size_t>(index) >= state.result.size()) return std::nan("");
  return state.result[index];
}

double OptDLLGetObjF(void) { return State().resultObjective; }

void OptDLLClearMemory(void) { FreeAllArrays(); }

}  // extern "C"
