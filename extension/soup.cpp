#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "extension/topologies.h"
#include "extension/unit_replicator.h"
#include "model/unit_names.h"

namespace plexa {

// Unit 0 is the external medium, units 1 ... n the peripheral ones.
void BuildSoup(const ExtensionSettings& settings, UnitReplicator& units) {
  const int64_t peripheral = settings.soupUnits;
  if (settings.singleUnit) {
    units.CopySharedCompartments();
  } else {
    for (int64_t u = 0; u <= peripheral; ++u) units.CopyCompartments(SoupSuffix(u));
  }
  for (int64_t u = 0; u <= peripheral; ++u) units.CopyMetabolites(u, SoupSuffix(u), settings.singleUnit);
  for (int64_t u = settings.soupReactionsInExternal ? 0 : 1; u <= peripheral; ++u) {
    units.CopySteps(u, SoupSuffix(u));
  }
  // Each peripheral copy moves into the external copy of the same metabolite.
  const int64_t M = units.BaseMetaboliteCount();
  for (int64_t u = 1; u <= peripheral; ++u) {
    for (int32_t j : units.MobileMetabolites()) {
      fmt::memory_buffer name;
      fmt::format_to(std::back_inserter(name), FMT_COMPILE("ext<->{} {}"), u, units.BaseMetaboliteName(j));
      units.AddTransportStep({name.data(), name.size()}, u * M + j, j, units.TransportRate(j));
    }
  }
}

}  // namespace plexa
