#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "optplugins/host/plugin_exports.h"

namespace plexa::testing {

// One plug-in loaded with dlopen, as the simulator loads it, with its 18
// exports resolved by name.
class PluginLibrary : public optplugin::PluginExports {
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
    return PluginExports::CreateArrays(n, constraintCount, m);
  }

  std::string Name() const {
    char buffer[64] = {};
    WriteName(buffer);
    return buffer;
  }

  std::string name;

 private:
  explicit PluginLibrary(const std::string& pluginName)
      : PluginLibrary(pluginName, std::string(PLEXA_PLUGIN_DIR) + "/" + pluginName + ".so") {}

  PluginLibrary(const std::string& pluginName, const std::string& path) : name(pluginName) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    const std::string missing = optplugin::ResolveExports(handle, *this);
    if (!missing.empty()) throw std::runtime_error(name + " does not export " + missing);
  }
};

}  // namespace plexa::testing
