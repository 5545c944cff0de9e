#pragma once

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/rate_law_formulas.h"

namespace plexa::rate_laws {

// One step of a model as the rate laws read it: x(r) is a metabolite's
// amount (indexed by rowPosition), vol(r) the volume of its compartment,
// p(i) the i-th parameter, all in extended precision. It reads by position
// without checks: StepRate evaluates a law only on a step that holds every
// entry the law's type reads.
class StepView {
 public:
  using Value = long double;

  StepView(const Model& model, const double* amounts, int stepIndex)
      : model_(model), amounts_(amounts), step_(model.steps[stepIndex]) {}

  int s(int i) const { return step_.substrates[i]; }
  int pr(int i) const { return step_.products[i]; }
  int m(int i) const { return step_.modifiers[i]; }
  int SubstrateCount() const { return step_.SubstrateCount(); }
  int ProductCount() const { return step_.ProductCount(); }
  Value x(int metabolite) const { return amounts_[model_.rowPosition[metabolite]]; }
  Value vol(int metabolite) const {
    return model_.compartments[model_.metabolites[metabolite].compartment].volume;
  }
  Value Concentration(int metabolite) const { return x(metabolite) / vol(metabolite); }
  Value p(int i) const { return step_.parameters[i]; }

 private:
  const Model& model_;
  const double* amounts_;
  const Step& step_;
};

// Whether the step holds every entry the type's rate law reads. A model
// file's counts are not checked against the type, and a built-in law reads
// its substrates, products, modifiers and parameters by position; a user
// formula checks each position it reads.
inline bool HoldsWhatTheLawReads(const Step& step, const KineticType& type) {
  if (type.userDefined) return true;
  auto holds = [](int32_t entries, int32_t needed) { return needed == AnyNumber || entries >= needed; };
  return holds(step.SubstrateCount(), type.substrateCount) && holds(step.ProductCount(), type.productCount) &&
         holds(step.ModifierCount(), type.modifierCount) && holds(step.ParameterCount(), type.parameterCount);
}

// The rate function of a built-in kinetic type whose law is Law, one of
// formulas::BuiltInLaws: the rate of step stepIndex at the amounts.
template <typename Law>
long double Evaluate(const Model& model, const double* amounts, int stepIndex) {
  return Law::Rate(StepView(model, amounts, stepIndex));
}

}  // namespace plexa::rate_laws
