/*
 * Checks that PrintModelInfo lists parameters and rules, as text and as JSON, with each formula
 * spelled out in the model's own names. The rules are added in memory to a loaded example, and the
 * printed output is captured through a temporary file.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "cli/info_command.h"
#include "modelfile/model_document.h"
#include "support/test_model_context.h"

namespace plexa::cli {
namespace {

// The stream position after printing is the text's length, so it is taken before the rewind;
// closing the file also deletes it.
std::string Info(const ModelDocument& document, bool json) {
  std::FILE* out = std::tmpfile();
  PrintModelInfo(document, json, out);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  return text;
}

// The exchange example with a parameter k that decays and drives A.
void AddRules(Model& model) {
  model.rules.parameters.push_back({"k", 2, false});
  Rule decay{RuleKind::Rate, {SymbolKind::Parameter, 0}, {}};
  // Formulas are built in postfix order: operands first, then the operation with its operand
  // count, here giving -0.5 * k.
  decay.math.PushConstant(-0.5);
  decay.math.PushSymbol({SymbolKind::Parameter, 0});
  decay.math.Apply(Operation::Product, 2);
  Rule drive{RuleKind::Assignment, {SymbolKind::Concentration, 0}, {}};
  drive.math.PushSymbol({SymbolKind::Parameter, 0});
  drive.math.PushSymbol({SymbolKind::Volume, 0});
  // Push order matters for a quotient: k went first and is the numerator.
  drive.math.Apply(Operation::Quotient, 2);
  model.rules.rules = {decay, drive};
}

TEST(InfoRulesTest, ListsTheParametersAndRulesWithTheirFormulas) {
  testing::TestModelContext test;
  ModelDocument document(test.context);
  ASSERT_TRUE(document.Load(PLEXA_SOURCE_DIR "/examples/exchange.zym"));
  const std::string before = Info(document, false);
  // A model without rules gets no rules heading at all.
  EXPECT_EQ(before.find("rules:"), std::string::npos);
  AddRules(document.model);

  const std::string text = Info(document, false);
  EXPECT_NE(text.find("parameters:\n  k  value 2\nrules:\n  rate rule for k: dk/dt = -0.5 * k\n"
                      "  assignment rule for A: A = k / cell\nscatter labels"),
            std::string::npos)
      << text;
  const auto json = nlohmann::json::parse(Info(document, true));
  EXPECT_EQ(json["parameters"][0]["id"], "k");
  EXPECT_EQ(json["parameters"][0]["constant"], false);
  EXPECT_EQ(json["rules"], nlohmann::json({"rate rule for k: dk/dt = -0.5 * k", "assignment rule for A: A = k / cell"}));
}

}  // namespace
}  // namespace plexa::cli
