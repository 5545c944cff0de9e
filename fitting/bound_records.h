#pragma once

#include <vector>

#include "fitting/task_quantities.h"
#include "optdll.h"

namespace plexa {

class Model;

// The plug-in records of a task's adjusted quantities or constraints, with
// the storage their bounds refer to. A record's valueRef is left for the
// caller (the parameter storage, or the constraint's value).
class BoundRecords {
 public:
  // centres: each quantity's value at the start, the centre of a relative
  // range (MaxType 4: the bounds are (1 -/+ MaxD) x centre).
  BoundRecords(const std::vector<BoundedQuantity>& quantities, const std::vector<double>& centres);

  // The bounds that other quantities give follow the model: called after
  // each evaluation, before the plug-in looks at them again.
  void RefreshReferences(const Model& model);

  std::vector<OptParamRecord>& records() { return records_; }

 private:
  const std::vector<BoundedQuantity>& quantities_;
  std::vector<OptParamRecord> records_;
  // Two per quantity: the current lower and upper bound values of the
  // quantities that bound it (unused where the bound is not an item).
  std::vector<double> references_;
};

}  // namespace plexa
