#pragma once

#include "extension/drawn_values.h"
#include "extension/duplicate_names.h"

namespace plexa::cli {

class StderrMessageSink;

// One warning per kind of record whose names repeat in the base model,
// naming them: "the base model gives more than one of its metabolites the
// same name: A, B; every unit of the extension repeats them, ...".
void WarnDuplicateNames(const DuplicateNames& names, StderrMessageSink& messages);

// One warning per kind of scattered value that was drawn out of its range:
// "82 of 201 volumes were drawn negative or zero; the simulator resets them
// to 1 on load; posnormal draws only positive values".
void WarnDrawnValues(const DrawnValueCounts& counts, StderrMessageSink& messages);

}  // namespace plexa::cli
