#pragma once

#include <cstdint>
#include <string>

#include "modelfile/read_cursor.h"

namespace plexa {

struct RegistryDefaults;
class OutputBuffer;

// The first settings block of a model file, from "EndTime" to "SSFile": the
// time course, the units, which computations run, the layout of the result
// files, the steady-state and integration parameters and the result file
// names. The program never simulates; it carries these values from file to
// file with the corrections the reader applies.
struct SimulationSettings {
  double endTime = 10;
  int32_t points = 50;
  bool outputTimeZero = true;
  int32_t realTime = 0;
  int32_t sleepTime = 1;
  std::string timeUnit = "s";
  std::string concentrationUnit = "mM";
  std::string volumeUnit = "ml";
  bool timeElasticities = false;
  int32_t dynamics = 1;
  int32_t steadyState = 1;
  int32_t report = 0;
  int32_t dynTitles = 0;
  int32_t ssTitles = 0;
  int32_t dynQuotes = 0;
  int32_t ssQuotes = 0;
  int32_t dynColWidth = 12;
  int32_t ssColWidth = 12;
  char dynSeparator = ' ';
  char ssSeparator = ' ';
  int32_t ssMcaUnscaled = 0;
  int32_t ssStrategy = 0;
  int32_t ssBackIntegration = 1;
  int32_t repStructuralAnalysis = 0;
  int32_t repStabilityAnalysis = 0;
  int32_t repMca = 1;
  int32_t newtonLimit = 50;
  double ssResolution = 1e-9;
  double relativeTolerance = 1e-6;
  double absoluteTolerance = 1e-12;
  int32_t adamsMaxOrder = 12;
  int32_t bdfMaxOrder = 5;
  double derivationFactor = 0.001;
  std::string reportFile = "simresults.txt";
  std::string dynamicsFile = "simresults.dyn";
  std::string ssFile = "simresults.ss";

  // Every field to its default, taken from the simulator's defaults where
  // it has one.
  void Reset(const RegistryDefaults& defaults);

  // Reads the block, correcting out-of-range values with a notice; lines
  // that a file of this version lacks keep their defaults. Returns the line
  // of a failure, 0 on success.
  ReadResult Read(ReadCursor& cursor, int32_t fileVersion, const RegistryDefaults& defaults);

  // Writes the block in the newest layout.
  void Write(OutputBuffer& out) const;
};

}  // namespace plexa
