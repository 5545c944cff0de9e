#pragma once

#include <string>

#include "model/scatter.h"
#include "modelfile/read_cursor.h"

namespace plexa {

class OutputBuffer;

struct Compartment {
  std::string name = "compartment";
  // Divides amounts into concentrations and weighs the conserved totals.
  double volume = 1.0;
  Scatter volumeScatter;

  void CopyFrom(const Compartment& source) { *this = source; }

  void Write(OutputBuffer& out) const;
  ReadResult Read(ReadCursor& cursor);
};

}  // namespace plexa
