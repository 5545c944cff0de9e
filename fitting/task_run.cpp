/*
 * Copies what a plug-in's run says about itself into a task's result; after a failed start it adds
 * only the failure message.
 */
#include "fitting/task_run.h"

#include "fitting/plugin_library.h"
#include "fitting/plugin_run.h"

namespace plexa {

bool TakeRunReport(const PluginLibrary& plugin, const PluginRunResult& run, TaskResult& result) {
  if (!run.status) {
    result.errors.push_back(run.status.message());
    return false;
  }
  result.method = plugin.MethodName();
  result.methodParameters = run.methodParameters;
  result.methodVersion = run.version;
  result.code = run.code;
  return true;
}

}  // namespace plexa
