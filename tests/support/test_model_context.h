#pragma once

#include "model/kinetic_type_database.h"
#include "model/model_context.h"
#include "model/registry_defaults.h"
#include "support/recording_message_sink.h"

namespace plexa::testing {

// The collaborators of a test's reads, imports and builds, its own as a
// front end's: messages into a recording sink, a database with the
// built-in types and the built-in defaults.
struct TestModelContext {
  TestModelContext() { types.FillBuiltIn(); }
  TestModelContext(const TestModelContext&) = delete;
  TestModelContext& operator=(const TestModelContext&) = delete;

  RecordingMessageSink messages;
  KineticTypeDatabase types;
  RegistryDefaults defaults;
  ModelContext context{messages, types, defaults};
};

}  // namespace plexa::testing
