#pragma once

#include "fitting/task_run.h"

namespace plexa {

class ModelDocument;

// Runs the document's Optimisation task: the plug-in minimises
//
//   Sign x objective(p),
//
// the objective item's value at the end of a time course from the initial
// state to the end time of the file's settings, over the task's parameters
// within their bounds (so Sign=1 minimises and Sign=-1 maximises). After
// each change the parameter links set their second quantity to Const x the
// first; with Constrained=1 the entries with IsParameter=0 are constraints
// on their quantities at the end time, for a method that honours them. The
// document's model is left at the result. A steady-state objective
// (OptimiseDyn=0) is refused by name.
TaskResult RunOptimisationTask(ModelDocument& document, const TaskRunOptions& options, double endTime);

}  // namespace plexa
