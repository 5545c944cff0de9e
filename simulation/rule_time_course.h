#pragma once

#include <vector>

#include "simulation/time_course.h"

namespace plexa {

class Model;

// The time course of a model with assignment and rate rules, as SBML
// defines it. The state is
//
//   y = (x_0 .. x_{n-1}, r_0 .. r_{k-1}),
//
// the amounts of the internal metabolites and the values of the k
// variables of rate rules (a metabolite's concentration, a parameter). At
// every evaluation, at time t:
//
//   1. the metabolites of rate rules take the amount r_i * V;
//   2. each assignment rule, in DependencyOrder, sets its variable to its
//      math over the values so far (a metabolite's amount to value * V);
//   3. the steps' rates v_j follow from every metabolite's amount;
//   4. dx_i/dt = sum over steps j of N[i][j] * v_j, and
//      dr_i/dt = the math of rate rule i.
//
// A metabolite that a rule changes is Fixed in the structure (the import
// makes it so), so it is neither integrated by the stoichiometry nor part
// of a conservation relation. The initial state is the records' (the import
// computes the initial assignments and assignment rules at time 0). The
// integration is CVODE's BDF method with a dense Jacobian by differences:
// the rules are not replicated over units, so such models stay small.
// Outputs as RunTimeCourse, the amounts after the assignment rules at each
// output time, followed by the value of every parameter of Model::rules in
// their order (ModelParameterPosition); by analysis position, or by
// metabolite in a model without steps, which was never analysed
// (AmountPosition).
TimeCourseOutcome RunRuleTimeCourse(const Model& model, const std::vector<double>& times,
                                    const IntegrationSettings& settings, TimeCourseObserver& observer);

}  // namespace plexa
