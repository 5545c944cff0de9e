#pragma once

#include "extension/extension_settings.h"

namespace plexa {

class UnitReplicator;

// The generators of the three topologies. Each fills exactly the records
// that the builder sized: compartments, metabolites and steps unit by unit,
// then the transport steps, in the order that names and random draws
// depend on.
void BuildSoup(const ExtensionSettings& settings, UnitReplicator& units);
void BuildGrid(const ExtensionSettings& settings, UnitReplicator& units);
void BuildGridInSoup(const ExtensionSettings& settings, UnitReplicator& units);

}  // namespace plexa
