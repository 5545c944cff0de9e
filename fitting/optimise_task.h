#pragma once

#include "fitting/task_run.h"

namespace plexa {

class ModelDocument;

// Runs the document's Optimisation task: the plug-in minimises
//
//   Sign x objective(p),
//
// the objective item's value at the end of a time course from the initial
// state to endTime (OptimiseDyn=1) or at the steady state (OptimiseDyn=0),
// over the task's parameters within their bounds (so Sign=1 minimises and
// Sign=-1 maximises). After
// each change the parameter links set their second quantity to Const x the
// first; with Constrained=1 the entries with IsParameter=0 are constraints
// on their quantities at the end time (or the steady state), for a method that honours them. The
// document's model is left at the result.
TaskResult RunOptimisationTask(ModelDocument& document, const TaskRunOptions& options, double endTime);

}  // namespace plexa
