#pragma once

#include <cstdint>

#include "optdll.h"

namespace plexa::optplugin {

// The forward-difference perturbation of one parameter value v: v' = 1.001 v,
// or 1e-7 when v is zero of either sign. The quotient divides by one
// thousandth of the perturbed value v', not by the step v' - v.
struct Perturbation {
  double value;
  bool fromZero;

  static Perturbation Of(double v);
  // (f(v') - f(v)) / (0.001 v'), or (f(v') - f(v)) * 1e7 from zero.
  double Quotient(double difference) const;
};

// Writes the perturbed value of a parameter into the host's storage and
// restores the exact bit pattern of the original value (a -0.0 included) when
// it goes out of scope.
class PerturbedParameter {
 public:
  explicit PerturbedParameter(OptParamRecord& record);
  ~PerturbedParameter();
  PerturbedParameter(const PerturbedParameter&) = delete;
  PerturbedParameter& operator=(const PerturbedParameter&) = delete;

  const Perturbation& perturbation() const { return perturbation_; }

 private:
  double* value_;
  std::uint64_t savedBits_;
  Perturbation perturbation_;
};

// The derivative of the objective with respect to the parameter of record at
// the point now in the host's storage, reference being the objective there.
// The perturbed value is not clamped to the bounds. Costs one evaluation.
double ForwardDifference(OptParamRecord& record, ObjectiveFunction objective, double reference);

}  // namespace plexa::optplugin
