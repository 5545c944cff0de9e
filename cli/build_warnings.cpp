/*
 * Turns the repeated names and the draw counts of a build into warnings on the message sink;
 * nothing is returned and nothing is stopped. Both public functions call a private helper once per
 * kind of record, and the helper formats the shared sentence. It stays silent on an empty list or
 * a zero count, so a build without findings shows no warnings.
 */
#include "cli/build_warnings.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "cli/stderr_message_sink.h"

namespace plexa::cli {
namespace {

void WarnRepeated(const std::vector<std::string>& names, const char* kind, StderrMessageSink& messages) {
  if (names.empty()) return;
  messages.Show(Severity::Warning, fmt::format(
      "the base model gives more than one of its {} the same name: {}; every unit of the extension repeats them, "
      "and the simulator cannot tell them apart by name",
      kind, fmt::join(names, ", ")));
}

void WarnDrawn(int64_t count, int64_t total, const char* what, const char* consequence,
               StderrMessageSink& messages) {
  if (count == 0) return;
  messages.Show(Severity::Warning, fmt::format("{} of {} {} were drawn {}; posnormal draws only positive values", count, total,
                                       what, consequence));
}

}  // namespace

void WarnDuplicateNames(const DuplicateNames& names, StderrMessageSink& messages) {
  WarnRepeated(names.compartments, "compartments", messages);
  WarnRepeated(names.metabolites, "metabolites", messages);
  WarnRepeated(names.steps, "steps", messages);
}

void WarnDrawnValues(const DrawnValueCounts& counts, StderrMessageSink& messages) {
  // Zero is named as out of range for volumes only; the other two calls speak of negative values
  // alone. What the simulator does on load differs too, so each call brings its own wording.
  WarnDrawn(counts.volumes, counts.volumeTotal, "volumes",
            "negative or zero; the simulator resets them to 1 on load", messages);
  WarnDrawn(counts.concentrations, counts.concentrationTotal, "initial concentrations",
            "negative; the simulator resets them to the default concentration on load", messages);
  WarnDrawn(counts.parameters, counts.parameterTotal, "step parameters",
            "negative from base values of 0 or more; the simulator keeps them", messages);
}

}  // namespace plexa::cli
