#pragma once

#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model_context.h"
#include "model/registry_defaults.h"

namespace plexa {

// A benchmark's collaborators, as a front end makes them: nobody to show
// messages to, the built-in kinetic types and the built-in defaults.
struct BenchContext {
  BenchContext() { types.FillBuiltIn(); }

  SilentMessageSink messages;
  KineticTypeDatabase types;
  RegistryDefaults defaults;
  ModelContext context{messages, types, defaults};
};

}  // namespace plexa
