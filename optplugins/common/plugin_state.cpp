/*
 * Holds the library's one problem and brackets the creation of its arrays: a caller starts with
 * the shared arrays, passes the returned allocator over its own, then finishes, which either
 * records the sizes or frees everything.
 */
#include "optplugins/common/plugin_state.h"

#include "optplugins/common/array_allocator.h"
#include "optplugins/common/method.h"

namespace plexa::optplugin {

PluginState& State() {
  static PluginState state;
  return state;
}

void FreeAllArrays() {
  PluginState& state = State();
  // Emptying this array also makes RunParameterCount 0, so a later run touches no records.
  Free(state.parameters);
  Free(state.result);
  FreeWorkArrays();
}

ArrayAllocator StartCreateArrays(int n, int resultCode) {
  FreeAllArrays();
  PluginState& state = State();
  ArrayAllocator allocator;
  allocator.Allocate(state.parameters, n, 1);
  allocator.Allocate(state.result, n, resultCode);
  return allocator;
}

int FinishCreateArrays(const ArrayAllocator& allocator, int n, int constraintCount) {
  if (allocator.FailedCode() != 0) {
    FreeAllArrays();
    return allocator.FailedCode();
  }
  PluginState& state = State();
  state.parameterCount = n;
  state.constraintCount = constraintCount;
  return 0;
}

}  // namespace plexa::optplugin
