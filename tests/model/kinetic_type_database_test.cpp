/*
 * Checks the table that finds a kinetic type's record by name: what it holds at the start, how
 * strictly it matches names, and what it does when a name is already taken. The tests reach it
 * through Types(), supplied by the fixture. Insert takes a record by unique_ptr and returns a
 * plain pointer to the one stored under that name, so comparing pointers tells which record won.
 * The counts 37 and 38 hold only if a test starts with just the built-in records.
 */
#include "model/kinetic_type_database.h"

#include <gtest/gtest.h>

#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

using KineticTypeDatabaseTest = testing::BuiltInTypesTest;

TEST_F(KineticTypeDatabaseTest, HoldsTheBuiltInTypes) {
  EXPECT_EQ(Types().Size(), 37u);
  const KineticType* massAction = Types().Lookup("Mass action (reversible)");
  ASSERT_NE(massAction, nullptr);
  EXPECT_EQ(massAction->reversible, 1);
  EXPECT_EQ(massAction->substrateCount, AnyNumber);
  EXPECT_EQ(massAction->productCount, AnyNumber);
  EXPECT_EQ(massAction->modifierCount, 0);
  EXPECT_EQ(massAction->parameterNames, (std::vector<std::string>{"k1", "k2"}));
  EXPECT_EQ(massAction->userDefined, 0);
  EXPECT_NE(massAction->rate, nullptr);
}

TEST_F(KineticTypeDatabaseTest, LookupIsCaseSensitive) {
  EXPECT_EQ(Types().Lookup("mass action (reversible)"), nullptr);
  // The trailing space alone makes this a different name; lookup does not trim.
  EXPECT_EQ(Types().Lookup("Uni Uni "), nullptr);
}

TEST_F(KineticTypeDatabaseTest, BuiltInShapesAndNamesMatchTheirLaws) {
  struct Expected {
    const char* name;
    int16_t reversible;
    int32_t substrates, products;
    std::vector<std::string> parameters;
    std::vector<std::string> roles;
  };
  const Expected cases[] = {
      {"Constant flux (irreversible)", 0, AnyNumber, AnyNumber, {"v"}, {}},
      {"Constant flux (reversible)", 1, AnyNumber, AnyNumber, {"v"}, {}},
      {"Specific activation (irrev)", 0, 1, 1, {"Kms", "V", "Ka"}, {"Activator"}},
      {"Hyperbolic modifier (irrev)", 0, 1, 1, {"Km", "V", "Kd", "a", "b"}, {"Modifier"}},
      {"Allosteric inhibition (empirical)", 1, 1, 1, {"Vf", "Vr", "Kms", "Kmp", "n", "Ki"}, {"Inhibitor"}},
      {"Reversible Hill 2 modifiers",
       1,
       1,
       1,
       {"Keq", "Vf", "S0.5", "P0.5", "h", "Ma0.5", "alpha-a", "Mb0.5", "alpha-b", "alpha-a-b"},
       {"Ma", "Mb"}},
      {"Ordered Uni Bi", 1, 1, 2, {"Kma", "Kmp", "Kmq", "Kip", "Keq", "Vf", "Vr"}, {}},
      {"Ping Pong Bi Bi", 1, 2, 2, {"Keq", "Vf", "Vr", "Kma", "Kmb", "Kmp", "Kmq", "Kia", "Kiq"}, {}},
  };
  for (const Expected& expected : cases) {
    SCOPED_TRACE(expected.name);
    const KineticType* type = Types().Lookup(expected.name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->reversible, expected.reversible);
    EXPECT_EQ(type->substrateCount, expected.substrates);
    EXPECT_EQ(type->productCount, expected.products);
    // Counts are checked against the list sizes, so three parameter names and one role demand
    // parameterCount 3 and modifierCount 1.
    EXPECT_EQ(type->parameterCount, static_cast<int32_t>(expected.parameters.size()));
    EXPECT_EQ(type->parameterNames, expected.parameters);
    EXPECT_EQ(type->modifierCount, static_cast<int32_t>(expected.roles.size()));
    EXPECT_EQ(type->modifierRoles, expected.roles);
  }
  EXPECT_EQ(Types().Lookup("Constant flux (irreversible)")->rate,
            Types().Lookup("Constant flux (reversible)")->rate);
}

TEST_F(KineticTypeDatabaseTest, InsertKeepsTheRecordAlreadyStoredUnderTheName) {
  KineticType* builtIn = Types().Lookup("Uni Uni");
  // This record has no rate function, so storing it over the built-in one would leave "Uni Uni"
  // without its law. A caller must go on with the returned pointer, since its own was moved from.
  auto clash = std::make_unique<KineticType>("Uni Uni", 1, 1, 0, 0, nullptr, 0);
  EXPECT_EQ(Types().Insert(std::move(clash)), builtIn);

  auto userType = std::make_unique<KineticType>();
  userType->name = "my law";
  userType->userDefined = 1;
  KineticType* stored = Types().Insert(std::move(userType));
  EXPECT_EQ(Types().Lookup("my law"), stored);
  // 37 built-in records plus "my law"; the clash added nothing.
  EXPECT_EQ(Types().Size(), 38u);

  // Clear drops built-in and user records alike, so the size falls to 0, not back to 37.
  Types().Clear();
  EXPECT_EQ(Types().Size(), 0u);
  EXPECT_EQ(Types().Lookup("my law"), nullptr);
}

TEST(KineticTypeTest, NameSettersIgnoreIndicesOutsideTheArrays) {
  // Room for two parameter names and one role: valid indices are 0 and 1 for names, 0 for roles.
  // Others are ignored and the arrays do not grow.
  KineticType type("t", 1, 1, 1, 2, nullptr, 1);
  type.SetParameterName("a", 0);
  type.SetParameterName("b", 2);
  type.SetParameterName("c", -1);
  type.SetModifierRole("M", 0);
  type.SetModifierRole("N", 1);
  EXPECT_EQ(type.parameterNames, (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(type.modifierRoles, (std::vector<std::string>{"M"}));
}

}  // namespace
}  // namespace plexa
