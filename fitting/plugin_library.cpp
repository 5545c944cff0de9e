/*
 * Finds, loads and names the optimisation plug-ins. A method text is mapped to a file name, the
 * file is searched for in a list of folders, and Open loads it and resolves its exports into an
 * object that closes the library when destroyed.
 */
#include "fitting/plugin_library.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace plexa {
namespace {

std::string Lowercase(std::string text) {
  // Taking unsigned char matters, since tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::variant<std::unique_ptr<PluginLibrary>, std::string> PluginLibrary::Open(const std::string& path) {
  // dlopen searches the library path for a bare name; a file is meant here.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a run; RTLD_LOCAL keeps
  // plug-ins that export the same names from binding to each other's symbols.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return fmt::format("cannot load the plug-in {}: {}", path, ::dlerror());
  // The object owns the handle before the exports are resolved, so the return for a missing symbol
  // also closes the library.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(handle, path));
  const std::string missing = optplugin::ResolveExports(handle, library->exports_);
  if (!missing.empty()) return fmt::format("the plug-in {} does not export {}", path, missing);
  return library;
}

PluginLibrary::~PluginLibrary() { ::dlclose(handle_); }

std::string PluginLibrary::MethodName() const {
  // The interface promises at most 20 bytes; the rest is room to spare.
  std::array<char, 256> name{};
  exports_.WriteName(name.data());
  name.back() = '\0';
  return name.data();
}

std::string PluginFileForMethod(const std::string& method) {
  static constexpr std::array<std::pair<const char*, const char*>, 4> kMethods{{
      {"levenberg-marquardt", "dampfit"},
      {"steepest descent", "steepest"},
      {"hooke and jeeves", "patwalk"},
      {"random search", "dicefit"},
  }};
  const std::string wanted = Lowercase(method);
  for (const auto& [name, library] : kMethods) {
    // Either name matches: "Hooke and Jeeves" and "PATWALK" both give "patwalk.so".
    if (wanted == name || wanted == library) return std::string(library) + ".so";
  }
  return {};
}

std::string FindPlugin(const std::string& file, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // An empty folder yields the bare file name, and a trailing slash is not doubled.
    std::string path = folder.empty() || folder.back() == '/' ? folder + file : folder + "/" + file;
    if (::access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

}  // namespace plexa
