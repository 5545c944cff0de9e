#pragma once

#include <cstdint>
#include <string>

#include "model/output_item.h"
#include "modelfile/read_cursor.h"

namespace plexa {

class OutputBuffer;

// A quantity of the model with the range a scan runs it through.
struct ScanItem {
  OutputItem item;
  double min = 1.0;
  double max = 2.0;
  // Number of values.
  int32_t density = 2;
  bool log = false;
  bool independent = true;
  // -1 or 0..3.
  int32_t grid = -1;

  // A density below 2 becomes 2, and a grid of 0 or 1 over an empty range
  // gets the range 1 to 2, each with a notice.
  ReadResult Read(ReadCursor& cursor);
  void Write(OutputBuffer& out) const;
};

// Two quantities tied by a constant.
struct ParameterLink {
  OutputItem first;
  OutputItem second;
  double constant = 0;

  ReadResult Read(ReadCursor& cursor);
  void Write(OutputBuffer& out) const;
};

// A quantity that an optimisation or a fit adjusts, with its bounds.
struct FitParameter {
  enum LowerBound : int32_t { LowerNumber = 1, LowerItem = 2, NoLowerBound = 3 };
  enum UpperBound : int32_t { UpperNumber = 1, UpperItem = 2, NoUpperBound = 3, RelativeRange = 4 };

  int32_t minType = NoLowerBound;
  int32_t maxType = NoUpperBound;
  // Strict bounds (<) when set, else <=.
  bool minIneq = true;
  bool maxIneq = true;
  double minD = 0;
  // The upper bound, or for RelativeRange the range as a fraction.
  double maxD = 0;
  bool isParameter = true;
  ScanItem target;
  OutputItem lowerItem;
  OutputItem upperItem;
  // The bounds as the user reads them, rebuilt after each read.
  std::string rangeText;

  // oldLayout: the target is a plain item (optimisation parameters of old
  // files); its range keeps the defaults.
  ReadResult Read(ReadCursor& cursor, bool oldLayout);
  void Write(OutputBuffer& out) const;

  // "0.5 <= k1 < +inf", "* k1 +/- 10 %", "( -inf < k1 < 2 )".
  std::string RangeText() const;
};

}  // namespace plexa
