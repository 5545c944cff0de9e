#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "optdll.h"

namespace plexa::testing {

// One plug-in loaded with dlopen, as the simulator loads it, with its 18
// exports resolved by name.
class PluginLibrary {
 public:
  static PluginLibrary& Get(const std::string& name) {
    static std::map<std::string, PluginLibrary> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) found = loaded.emplace(name, PluginLibrary(name)).first;
    return found->second;
  }

  // A private copy of the library file, loaded on its own: its static state
  // is as a freshly loaded library has it, whatever other tests did.
  static PluginLibrary LoadFreshCopy(const std::string& name, const std::string& copyPath) {
    std::filesystem::copy_file(std::string(PLEXA_PLUGIN_DIR) + "/" + name + ".so", copyPath,
                               std::filesystem::copy_options::overwrite_existing);
    return PluginLibrary(name, std::filesystem::absolute(copyPath).string());
  }

  // dampfit takes the residual count m; the others ignore it.
  int CreateArrays(int n, int constraintCount, int m = 0) const {
    if (name == "dampfit") return reinterpret_cast<OptDLLCreateArraysLsqFn>(createArrays)(n, constraintCount, m);
    return reinterpret_cast<OptDLLCreateArraysFn>(createArrays)(n, constraintCount);
  }

  std::string Name() const {
    char buffer[64] = {};
    name_(buffer);
    return buffer;
  }

  std::string name;
  OptDLLInitFn Init;
  OptDLLNameFn name_;
  OptDLLVersionFn Version;
  OptDLLParameterNumberFn ParameterNumber;
  OptDLLParameterNameFn ParameterName;
  OptDLLSetMethodParameterFn SetMethodParameter;
  OptDLLIsBoundedFn IsBounded;
  OptDLLIsConstrainedFn IsConstrained;
  OptDLLRoutinesFn Routines;
  void* createArrays;
  OptDLLSetOptParamFn SetOptParam;
  OptDLLSetConstrFn SetConstr;
  OptDLLSetCallbackFn SetCallback;
  OptDLLOptimiseFn Optimise;
  OptDLLSolveLsqFn SolveLsq;
  OptDLLGetOptParameterFn GetOptParameter;
  OptDLLGetObjFFn GetObjF;
  OptDLLClearMemoryFn ClearMemory;

 private:
  explicit PluginLibrary(const std::string& pluginName)
      : PluginLibrary(pluginName, std::string(PLEXA_PLUGIN_DIR) + "/" + pluginName + ".so") {}

  PluginLibrary(const std::string& pluginName, const std::string& path) : name(pluginName) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    Resolve(handle, "OptDLLInit", Init);
    Resolve(handle, "OptDLLName", name_);
    Resolve(handle, "OptDLLVersion", Version);
    Resolve(handle, "OptDLLParameterNumber", ParameterNumber);
    Resolve(handle, "OptDLLParameterName", ParameterName);
    Resolve(handle, "OptDLLSetMethodParameter", SetMethodParameter);
    Resolve(handle, "OptDLLIsBounded", IsBounded);
    Resolve(handle, "OptDLLIsConstrained", IsConstrained);
    Resolve(handle, "OptDLLRoutines", Routines);
    Resolve(handle, "OptDLLCreateArrays", createArrays);
    Resolve(handle, "OptDLLSetOptParam", SetOptParam);
    Resolve(handle, "OptDLLSetConstr", SetConstr);
    Resolve(handle, "OptDLLSetCallback", SetCallback);
    Resolve(handle, "OptDLLOptimise", Optimise);
    Resolve(handle, "OptDLLSolveLsq", SolveLsq);
    Resolve(handle, "OptDLLGetOptParameter", GetOptParameter);
    Resolve(handle, "OptDLLGetObjF", GetObjF);
    Resolve(handle, "OptDLLClearMemory", ClearMemory);
  }

  template <typename Function>
  void Resolve(void* handle, const char* symbol, Function& function) {
    void* address = dlsym(handle, symbol);
    if (address == nullptr) throw std::runtime_error(name + " does not export " + symbol);
    function = reinterpret_cast<Function>(address);
  }
};

}  // namespace plexa::testing
