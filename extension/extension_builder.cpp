#include "extension/extension_builder.h"

#include <fmt/format.h>

#include "extension/topologies.h"
#include "extension/unit_replicator.h"
#include "model/check.h"
#include "model/model.h"

namespace plexa {

Status BuildExtendedModel(const Model& base, ExtensionSettings& settings, const KineticTypeDatabase& types,
                          RandomVariates& random, Model& extended, const BuildProgress& progress) {
  // Sizing the extended model empties it, and the base with it.
  PLEXA_CHECK(&base != &extended, "the extended model is another model than its base");
  const ExtensionStatistics size = ComputeStatistics(base, settings);
  if (!size.FitsInModel()) return Status::Failure(std::string(kTooLargeText));
  auto report = [&](std::string_view phase) {
    if (progress) progress(phase);
  };

  // The analysis of a model with steps makes the moiety records anew, so
  // records sized here would only hold memory through the analysis; a model
  // without steps is not analysed and keeps them.
  const int64_t moieties = size.steps > 0 ? 0 : base.moietyCount * size.units;
  report("copying units");
  extended.Reset(static_cast<int32_t>(size.steps), static_cast<int32_t>(size.metabolites),
                 static_cast<int32_t>(base.internalCount * size.units), static_cast<int32_t>(moieties),
                 static_cast<int32_t>(size.compartments), base.title + " [multi-unit]");
  // The copies of a metabolite move at the base's rate; the list repeats
  // over the units.
  extended.transportRates = base.transportRates;
  extended.comments =
      fmt::format("Automatically generated with Plexa from the file <{}>\n\n", settings.baseFileName) + base.comments;

  UnitReplicator units(base, types, extended, random);
  switch (settings.topology) {
    case UnitTopology::Soup:
      BuildSoup(settings, units);
      break;
    case UnitTopology::Grid:
      BuildGrid(settings, units);
      break;
    case UnitTopology::GridInSoup:
      BuildGridInSoup(settings, units);
      break;
  }

  // The equations follow from the names, and are composed where they are
  // written or shown.
  extended.equationsFromNames = true;
  report("building the stoichiometry");
  extended.BuildStoichiometry(true);
  report("analysing the structure");
  extended.AnalyseStructure();
  return {};
}

}  // namespace plexa
