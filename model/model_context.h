#pragma once

#include "model/message_sink.h"

namespace plexa {

class KineticTypeDatabase;
struct RegistryDefaults;

// The collaborators of everything that reads, imports or creates a model:
// where its messages go, the kinetic types its steps refer to and the
// defaults of new records. Each front end (and each test fixture, fuzzer and
// benchmark) owns one set and passes it in; nothing below the front ends
// keeps one of its own, so two documents, or a test and the program, never
// share a database by accident. The database must outlive every model whose
// steps refer to it.
struct ModelContext {
  MessageSink& messages;
  KineticTypeDatabase& kineticTypes;
  const RegistryDefaults& defaults;

  // The same collaborators with messages going elsewhere, as a dialog that
  // gathers the messages of one load does.
  ModelContext WithMessages(MessageSink& other) const { return {other, kineticTypes, defaults}; }
};

}  // namespace plexa
