#pragma once

#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model_context.h"
#include "model/registry_defaults.h"

namespace plexa {

// The collaborators of one fuzz input, made afresh for each, so that the
// types one input defines do not decide the next: nobody to show messages
// to, the built-in kinetic types and the built-in defaults.
struct FuzzContext {
  FuzzContext() { types.FillBuiltIn(); }

  SilentMessageSink messages;
  KineticTypeDatabase types;
  RegistryDefaults defaults;
  ModelContext context{messages, types, defaults};
};

}  // namespace plexa
