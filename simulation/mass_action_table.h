#pragma once

#include <cstdint>
#include <vector>

namespace plexa {

class Model;

// The steps of a model whose law is mass action (irreversible or
// reversible) with at most two substrates and two products, which covers
// every transport step of an extended model and most reactions, packed
// into one small record each: the positions of the metabolites, their
// volumes and the rate constants. Evaluating a record does what the rate
// law does, operation for operation in the same extended precision, so
// the rate is the same to the last bit, without reading the step, its
// metabolites and their compartments from the model's records, which costs
// a cache miss each on a model of millions of steps.
class MassActionTable {
 public:
  explicit MassActionTable(const Model& model);

  // The record of a step, or -1 when it has none.
  int32_t RecordOf(int32_t step) const { return recordOfStep_[step]; }

  // The rate of a record at the amounts (indexed by analysis position).
  long double Rate(int32_t record, const double* amounts) const;

 private:
  struct Record {
    int8_t substrateCount;
    int8_t productCount;
    bool reversible;
    int32_t substrates[2];
    int32_t products[2];
    double substrateVolumes[2];
    double productVolumes[2];
    double forward;
    double backward;
  };

  std::vector<Record> records_;
  std::vector<int32_t> recordOfStep_;
};

}  // namespace plexa
