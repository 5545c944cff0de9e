#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace plexa::cli {

struct CommandContext;

// plexa fit MODEL and plexa optimise MODEL: run the file's Fitting or
// Optimisation task with an optimisation plug-in.
struct TaskCommand {
  std::string model;
  // The plug-in's file; by default the one the task's Method= names, looked
  // up in the plug-in folders (PluginFolders).
  std::optional<std::string> plugin;
  // A method name in place of the task's Method= text.
  std::optional<std::string> method;
  // "INDEX=VALUE": the method parameter INDEX (0 to 4) in place of the
  // file's P line.
  std::vector<std::string> methodParameters;
  std::optional<double> relativeTolerance;
  std::optional<double> absoluteTolerance;
  // plexa optimise: the time course's end (file: EndTime).
  std::optional<double> endTime;
  // The model with the result's values; by default, with SetModel=1 in the
  // task, the model file itself.
  std::optional<std::string> output;
  bool json = false;
  // plexa fit: the data and the fitted curves; the residuals as a table.
  std::optional<std::string> plotOut;
  std::optional<std::string> residualsOut;
  // Show each progress report on standard error.
  bool showProgress = false;
};

// The folders searched for a plug-in named by its method, in order: those
// of PLEXA_PLUGIN_PATH (separated by ':'), then the program's ../lib/plexa
// (installed) and ../lib (the build tree).
std::vector<std::string> PluginFolders();

// Both write the result to context.out (text, or JSON with --json). 0 on success;
// 1 when the model, the data or the plug-in cannot be used or a file cannot
// be written; 2 for a usage error.
int RunFit(const TaskCommand& command, CommandContext& context);
int RunOptimise(const TaskCommand& command, CommandContext& context);

}  // namespace plexa::cli
