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
  Free(state.parameters);
  Free(state.result);
  FreeWorkArrays();
}

}  // namespace plexa::optplugin
