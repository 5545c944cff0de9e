#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/output_item.h"
#include "model/user_function.h"
#include "modelfile/read_cursor.h"
#include "modelfile/task_records.h"

namespace plexa {

class OutputBuffer;

// The task sections that close a model file: user-defined functions, the
// output selections, the scan, parameter links, optimisation and fitting.
// The program never runs a task; it carries them from file to file.
struct TaskSections {
  // At most this many items in the interactive time course.
  static constexpr int32_t kMaxInteractiveItems = 4;

  std::vector<std::unique_ptr<UserFunction>> userFunctions;
  std::vector<OutputItem> interactiveItems;
  std::vector<OutputItem> timeCourseItems;
  std::vector<OutputItem> steadyStateItems;
  bool scanEnabled = false;
  std::vector<ScanItem> scanItems;
  // The product of the densities of the independent scan items.
  int32_t scanPointCount = 0;
  std::vector<ParameterLink> parameterLinks;

  bool optEnabled = false;
  bool optSetModel = false;
  // +1.0 or -1.0.
  double sign = 1.0;
  bool optimiseDyn = true;
  // The two Constrained flags and the two methods keep their values across
  // Reset: they stand until a file that has the sections is read.
  bool optConstrained = false;
  std::string optMethod;
  // Shared by the Optimisation and the Fitting sections: both write them,
  // and a file with both keeps the Fitting section's values.
  std::array<double, 5> methodParameters{1.0, 1.0, 1.0, 1.0, 1.0};
  OutputItem objective;
  std::vector<FitParameter> optParameters;

  bool fitEnabled = false;
  bool fitSetModel = false;
  bool fitDyn = true;
  bool fitConstrained = false;
  std::string fitDataFile;
  char fitSeparator = ' ';
  uint32_t fitLines = 0;
  std::string fitMethod;
  std::vector<FitParameter> fitParameters;
  std::vector<FitParameter> adjConcentrations;
  std::vector<OutputItem> fitXItems;
  std::vector<OutputItem> fitYItems;

  // Empties every list and gives every field its default, except the
  // Constrained flags and the methods.
  void Reset();

  // Reads every list and section that a file of this version has. A failure
  // on the sections' own lines shows "Error in line %d"; a failure inside a
  // record shows only the record's messages. Returns 0 or the failing line.
  ReadResult Read(ReadCursor& cursor, int32_t fileVersion);

  // Writes every list and section in the newest layout.
  void Write(OutputBuffer& out) const;
};

}  // namespace plexa
