#pragma once

#include "extension/random.h"
#include "model/kinetic_type_database.h"
#include "model/message_sink.h"
#include "model/model_context.h"
#include "model/registry_defaults.h"

namespace plexa {

// The collaborators of one run of a front end: where messages go, the
// kinetic types (the built-in ones from the start), the defaults and the
// random source, which runs on from one build to the next. Each front end
// makes one at start-up (and each test fixture, fuzzer and benchmark its
// own) and passes it, or the part of it a callee needs, to what it calls;
// nothing below the front ends keeps one. It outlives every document made
// with it, whose steps refer to its kinetic types.
struct RunContext {
  explicit RunContext(MessageSink& sink) : messages(sink) { kineticTypes.FillBuiltIn(); }

  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // What documents, readers and imports need of it.
  ModelContext Models() { return {messages, kineticTypes, defaults}; }

  MessageSink& messages;
  KineticTypeDatabase kineticTypes;
  RegistryDefaults defaults;
  RandomVariates random;
};

}  // namespace plexa
