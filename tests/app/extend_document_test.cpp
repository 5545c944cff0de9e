/*
 * Checks that ExtendDocument replaces the document's model when the build succeeds and leaves it
 * untouched when the build is refused. The refusals covered are a result too large for the index
 * type and a base model with rules. Both compare the message first and then look for the old
 * contents in the same document.
 */
#include "app/extend_document.h"

#include <gtest/gtest.h>

#include "extension/random.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"

namespace plexa {
namespace {

class ExtendDocumentTest : public testing::BuiltInTypesTest {
 protected:
  // Each test gets a fresh fixture object and with it fresh variates, so no test depends on the
  // draws of another.
  RandomVariates random_;
};

TEST_F(ExtendDocumentTest, ReplacesTheModelByItsExtension) {
  ModelDocument document(Context());
  ASSERT_TRUE(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"));
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.baseFileName = "exchange.zym";
  ASSERT_TRUE(ExtendDocument(document, settings, random_));
  // The base model has 2 metabolites, so the start values double them.
  EXPECT_EQ(document.model.metaboliteCount, 4);
  EXPECT_EQ(document.model.title, "Reversible conversion of A into B [multi-unit]");
}

// A 1024 x 1024 grid of 2048 metabolites would need 2^31 of them.
TEST_F(ExtendDocumentTest, AModelTooLargeLeavesTheDocumentAsItWas) {
  ModelDocument document(Context());
  // 2^31 is just one more than the largest int32_t, 2147483647, so this size tests the limit at
  // its edge.
  document.model.Reset(0, 2048, 2048, 0, 1, "wide");
  ExtensionSettings settings = ExtensionSettings::StartValues();
  settings.gridRows = settings.gridColumns = 1024;
  const Status built = ExtendDocument(document, settings, random_);
  EXPECT_FALSE(built);
  EXPECT_EQ(AsSentence(built.message()),
            "The extended model would exceed 2147483647 metabolites, steps or compartments.");
  EXPECT_EQ(document.model.metaboliteCount, 2048);
  EXPECT_EQ(document.model.title, "wide");
}

TEST_F(ExtendDocumentTest, AModelWithRulesIsRefusedByNameInsteadOfLosingThem) {
  ModelDocument document(Context());
  ASSERT_TRUE(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"));
  // The rule's target is the concentration at index 0, metabolite A of the example, and this is
  // the name the message has to give.
  Rule rule{RuleKind::Assignment, {SymbolKind::Concentration, 0}, {}};
  rule.math.PushConstant(1);
  document.model.rules.rules.push_back(rule);
  ExtensionSettings settings = ExtensionSettings::StartValues();
  const Status built = ExtendDocument(document, settings, random_);
  EXPECT_FALSE(built);
  EXPECT_EQ(built.message(), "the build does not copy rules into the units, and the model has assignment rule for A");
  EXPECT_EQ(document.model.metaboliteCount, 2);
  // The rule must still be there, as a refusal that dropped it would lose the user's work just the
  // same.
  EXPECT_EQ(document.model.rules.rules.size(), 1u);
}

}  // namespace
}  // namespace plexa
