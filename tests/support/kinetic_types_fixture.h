#pragma once

#include <gtest/gtest.h>

#include "model/kinetic_type_database.h"

namespace plexa::testing {

// Fills the process-wide kinetic type database with the built-in types for
// the duration of a test, as start-up does, and empties it afterwards.
class BuiltInTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessKineticTypes().Clear();
    ProcessKineticTypes().FillBuiltIn();
  }
  void TearDown() override { ProcessKineticTypes().Clear(); }
};

}  // namespace plexa::testing
