#pragma once

#include <filesystem>
#include <string>

namespace plexa {

// The simulator's default settings of a model file. The built-in values are
// overwritten, value by value, by the defaults file the simulator keeps for
// its user; the program only reads that file and never writes it.
struct RegistryDefaults {
  double concentration = 0;
  double endTime = 10;
  int newtonLimit = 50;
  double steadyStateResolution = 1e-9;
  double derivationFactor = 0.001;
  double relativeTolerance = 1e-6;
  double absoluteTolerance = 1e-12;
  int adamsMaxOrder = 12;
  int bdfMaxOrder = 5;
  std::string timeUnit = "s";
  std::string concentrationUnit = "mM";
  std::string volumeUnit = "ml";
  int points = 50;
  int dynamics = 1;
  int steadyState = 1;
  int report = 0;
  int titles = 0;
  int quotes = 0;
  int columnWidth = 12;
  int separator = 32;
  int reportStructural = 0;
  int reportStability = 0;
  int mca = 1;
  int unscaledMca = 0;
  int timeZero = 1;

  // Resets every field to its built-in value, then takes each value that the
  // section [Default] of the file supplies and that parses. A missing file or
  // section leaves the built-in values, silently.
  void Read(const std::filesystem::path& file);

  // Read() from DefaultsFilePath().
  void Read();
};

// $XDG_CONFIG_HOME/orvane-labs/zymra/defaults.ini, with $HOME/.config in
// place of an unset XDG_CONFIG_HOME; empty when neither is set.
std::filesystem::path DefaultsFilePath();

// The process-wide defaults, read once at start-up.
RegistryDefaults& ProcessDefaults();

}  // namespace plexa
