#pragma once

#include "model/status.h"

namespace plexa {

class Model;

// Puts the model's initial state into its records, as SBML defines it: the
// initial assignments and the assignment rules, evaluated once at time 0 in
// their dependency order (DependencyOrder), each reading the records'
// values and the values assigned before it. The rules stay in the model;
// only their variables' values change. Fails, changing nothing, when they
// read each other in a circle, naming the rules.
Status ComputeInitialState(Model& model);

}  // namespace plexa
