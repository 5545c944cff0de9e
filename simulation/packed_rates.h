#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/kinetic_type.h"

namespace plexa {

class Model;

// The steps of a model whose law is one of the common ones, packed into one
// small record each: mass action (irreversible or reversible) with up to
// three substrates and three products, which covers every transport step of
// an extended model and most reactions, Henri-Michaelis-Menten and the
// reversible Michaelis-Menten law. A record holds the positions of the
// metabolites and where its parameters start in one list of all the
// records' parameters, as many as its law reads; the volumes are read by
// position. A
// record is evaluated as its rate law does it, operation for operation in
// the same extended precision, so the rate is the same to the last bit,
// without reading the step, its metabolites and their compartments from
// the model's records, which costs a cache miss each on a model of
// millions of steps.
class PackedRates {
 public:
  explicit PackedRates(const Model& model);

  // The record of a step, or -1 when it has none.
  int32_t RecordOf(int32_t step) const { return recordOfStep_.empty() ? step : recordOfStep_[step]; }

  // The rate of a record at the amounts (indexed by analysis position).
  long double Rate(int32_t record, const double* amounts) const;
  // The same with the amount at position taken as value instead.
  long double PerturbedRate(int32_t record, const double* amounts, int32_t position, double value) const;

 private:
  enum class Law : int8_t { MassActionIrreversible, MassActionReversible, HenriMichaelisMenten, ReversibleMichaelisMenten };
  struct Record {
    Law law;
    int8_t substrateCount;
    int8_t productCount;
    int32_t substrates[3];
    int32_t products[3];
    // 32 bits keep the record at 32 bytes, a quarter less than with 64 on
    // a grid of millions of steps; a step whose parameters would start
    // beyond them keeps the general path.
    uint32_t firstParameter;
  };

  // A packed law and what its record reads: its first parameters, and its
  // first substrates and products (kAll: every one the step holds).
  struct PackedLaw {
    Law law;
    int32_t parameters;
    int32_t substrates;
    int32_t products;
  };
  static std::optional<PackedLaw> PackedLawOf(RateFunction rate);
  // Packs step j, unless it holds more reactants than a record or fewer
  // entries than its law reads.
  void AddRecord(const Model& model, int32_t j, const PackedLaw& law);

  // A record as the rate laws' formulas read a step, its amounts from
  // Amount (a position's amount).
  template <typename Amount>
  struct RecordView;

  template <typename Amount>
  long double Evaluate(const Record& record, Amount amount) const;

  std::vector<Record> records_;
  std::vector<double> parameters_;
  // Empty when every step has a record, step j's being record j: the
  // common case of a grid, where the map would only repeat the index.
  std::vector<int32_t> recordOfStep_;
  // The volume of each metabolite's compartment, by analysis position.
  std::vector<double> volumes_;
};

}  // namespace plexa
