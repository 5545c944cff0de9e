/*
 * Holds the one settings record, built on the first call and returned by reference, so changes
 * reach later callers.
 */
#include "model/registry_defaults.h"

namespace plexa {

RegistryDefaults& ProcessDefaults() {
  static RegistryDefaults defaults;
  return defaults;
}

}  // namespace plexa
