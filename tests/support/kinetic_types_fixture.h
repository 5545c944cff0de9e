#pragma once

#include <gtest/gtest.h>

#include "model/kinetic_type_database.h"
#include "model/model_context.h"
#include "support/test_model_context.h"

namespace plexa::testing {

// A test with a context of its own (test_model_context.h): the built-in
// kinetic types, the built-in defaults and a recording sink, made for each
// test as start-up makes them for a run.
class BuiltInTypesTest : public ::testing::Test {
 protected:
  KineticTypeDatabase& Types() { return test_.types; }
  const ModelContext& Context() { return test_.context; }
  RecordingMessageSink& Messages() { return test_.messages; }
  RegistryDefaults& Defaults() { return test_.defaults; }

 private:
  TestModelContext test_;
};

}  // namespace plexa::testing
