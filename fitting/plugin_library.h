#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "optplugins/host/plugin_exports.h"

namespace plexa {

// One loaded optimisation plug-in with its exports resolved. The library
// keeps one problem in static storage, so a loaded plug-in serves one run
// at a time.
class PluginLibrary {
 public:
  // Loads the shared library at path and resolves all 18 exports; the
  // message names the file, and the symbol that is missing.
  static std::variant<std::unique_ptr<PluginLibrary>, std::string> Open(const std::string& path);
  ~PluginLibrary();

  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const optplugin::PluginExports& exports() const { return exports_; }
  const std::string& path() const { return path_; }
  // What OptDLLName reports.
  std::string MethodName() const;

 private:
  PluginLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::string path_;
  optplugin::PluginExports exports_;
};

// The plug-in's file name (without folder) for a task's Method= text: the
// method names the plug-ins report ("Levenberg-Marquardt", "Steepest
// descent", "Hooke and Jeeves", "Random search") and the libraries' own
// names (dampfit, steepest, patwalk, dicefit), in any letter case. Empty
// for any other text.
std::string PluginFileForMethod(const std::string& method);

// The first of folders that holds file, or an empty text.
std::string FindPlugin(const std::string& file, const std::vector<std::string>& folders);

}  // namespace plexa
