#include "model/metabolite.h"

#include "model/registry_defaults.h"

namespace plexa {

// A new metabolite starts at the defaults' concentration current at its
// construction.
Metabolite::Metabolite() : concentration(ProcessDefaults().concentration) {}

}  // namespace plexa
