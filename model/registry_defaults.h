#pragma once

#include <string>

namespace plexa {

// The simulator's default settings of a model file: the concentration of a
// new metabolite and the values of fresh simulation settings. A front end
// overwrites the built-in values, value by value, from the defaults file the
// simulator keeps for its user (app/defaults_file.h), and passes them in
// (model_context.h).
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
};

}  // namespace plexa
