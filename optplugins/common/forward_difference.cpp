/*
 * Estimates a derivative from one extra evaluation: a guard perturbs the host's value, the
 * objective reads it there, and the guard's destructor puts the old value back.
 */
#include "optplugins/common/forward_difference.h"

#include <bit>

namespace plexa::optplugin {

Perturbation Perturbation::Of(double v) {
  if (v == 0.0) return {1e-7, true};
  return {1.001 * v, false};
}

double Perturbation::Quotient(double difference) const {
  if (fromZero) return difference * 1e7;
  // For v = 2, value is 2.002 and the divisor 0.002002.
  return difference / (0.001 * value);
}

PerturbedParameter::PerturbedParameter(OptParamRecord& record)
    : value_(record.valueRef),
      savedBits_(std::bit_cast<std::uint64_t>(*record.valueRef)),
      perturbation_(Perturbation::Of(*record.valueRef)) {
  *value_ = perturbation_.value;
}

PerturbedParameter::~PerturbedParameter() { *value_ = std::bit_cast<double>(savedBits_); }

double ForwardDifference(OptParamRecord& record, ObjectiveFunction objective, double reference) {
  const PerturbedParameter perturbed(record);
  // The objective runs while perturbed is still alive; the value is restored only on return.
  return perturbed.perturbation().Quotient(objective() - reference);
}

}  // namespace plexa::optplugin
