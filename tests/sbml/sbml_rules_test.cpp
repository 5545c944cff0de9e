/*
 * Drives SBML import and export with small models and checks the rules and start values that end
 * up in the model. Most tests fill the SLOT of one XML template, write the result to a file and
 * import it into a fresh document. They then read the rules back as text, look for a phrase in the
 * failure message, or save and import again and compare both models. For real models the
 * comparison splits into exact text, numbers within a tolerance, and reaction rates at the initial
 * state. The last test skips the file and hands a parsed model straight to the rule import.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sbml/SBMLTypes.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "model/kinetic_type.h"
#include "model/model.h"
#include "model/user_formula.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"
#include "support/sbml_calls.h"
#include "sbml/import_blockers.h"
#include "sbml/rule_import.h"
#include "sbml/sbml_model_index.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;

// A reaction A -> B in C (size 2) with the law k1 * A; k, p and the
// species S and X for the rules. SLOT takes the rules and assignments.
const char* const kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
 <model id="rules">
  <listOfFunctionDefinitions>
   <functionDefinition id="square"><math xmlns="http://www.w3.org/1998/Math/MathML">
    <lambda><bvar><ci>x</ci></bvar><apply><power/><ci>x</ci><cn>2</cn></apply></lambda></math>
   </functionDefinition>
  </listOfFunctionDefinitions>
  <listOfCompartments><compartment id="C" size="2" constant="true"/></listOfCompartments>
  <listOfSpecies>
   <species id="A" compartment="C" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="B" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
   <species id="S" compartment="C" initialAmount="4" hasOnlySubstanceUnits="true" boundaryCondition="false" constant="false"/>
   <species id="X" compartment="C" initialConcentration="0" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
  </listOfSpecies>
  <listOfParameters>
   <parameter id="k" value="3" constant="false"/>
   <parameter id="p" constant="true"/>
   <parameter id="q" value="5" constant="true"/>
  </listOfParameters>
  SLOT
  <listOfReactions>
   <reaction id="R" reversible="false">
    <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
    <listOfProducts><speciesReference species="B" stoichiometry="1" constant="true"/></listOfProducts>
    <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>q</ci><ci>A</ci></apply></math></kineticLaw>
   </reaction>
  </listOfReactions>
 </model>
</sbml>
)";

// Left open on purpose: Math() adds the body and the closing tag.
const char* const kMathNs = R"(<math xmlns="http://www.w3.org/1998/Math/MathML">)";

// Fills the template's SLOT. An empty argument leaves its whole list element out, so a test of
// rules alone carries no empty list of initial assignments, and the other way round.
std::string Rules(const std::string& initialAssignments, const std::string& rules) {
  std::string text;
  if (!initialAssignments.empty()) text += "<listOfInitialAssignments>" + initialAssignments + "</listOfInitialAssignments>";
  if (!rules.empty()) text += "<listOfRules>" + rules + "</listOfRules>";
  return text;
}

// The body goes in as it stands, so it must already be well-formed MathML with any special
// characters escaped.
std::string Math(const std::string& body) { return kMathNs + body + "</math>"; }

// X = 2 S and amount(S) = A * C + k at every time, X first though it reads
// S; dk/dt = -k when t < 5, else 0. (libSBML's import expands the initial
// assignments that compute start values.)
const std::string kAllRules = Rules(
    "", R"(<assignmentRule variable="X">)" + Math("<apply><times/><cn>2</cn><ci>S</ci></apply>") +
            R"(</assignmentRule><assignmentRule variable="S">)" +
            Math("<apply><plus/><apply><times/><ci>A</ci><ci>C</ci></apply><ci>k</ci></apply>") +
            R"(</assignmentRule><rateRule variable="k">)" +
            Math("<piecewise><piece><apply><minus/><ci>k</ci></apply><apply><lt/><csymbol encoding=\"text\" "
                 "definitionURL=\"http://www.sbml.org/sbml/symbols/time\">t</csymbol><cn>5</cn></apply></piece>"
                 "<otherwise><apply><ci>square</ci><cn>0</cn></apply></otherwise></piecewise>") +
            "</rateRule>");

class SbmlRulesTest : public testing::BuiltInTypesTest {
 protected:
  // Puts the slot into the template and returns the path of the file written. A second call with
  // the same name overwrites the first file, which the loop over refused models relies on.
  std::string Write(const std::string& name, const std::string& slot) {
    const std::string path = (folder_ / name).string();
    // The slot acts as a regex replacement format, so a "$" in it could be read as a reference to
    // the match. The stream is a temporary that closes at the end of this statement, so the file
    // is complete before a caller opens it.
    std::ofstream(path) << std::regex_replace(kModel, std::regex("SLOT"), slot);
    return path;
  }

  testing::TemporaryFolder folder_{"plexa-sbml-rules-"};
};

// Gives the index of the first metabolite with this name, or -1. The tests index with the result
// directly, so the species they ask for must exist in the model.
int32_t MetaboliteNamed(const Model& model, const std::string& name) {
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    if (model.metabolites[m].name == name) return m;
  }
  return -1;
}

TEST_F(SbmlRulesTest, RulesImportWithTheInitialStateTheyGive) {
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(Write("all.xml", kAllRules), document, failure)) << failure;
  const Model& model = document.model;
  // The rules keep the order of the file, X before S, though X reads S. The start values below
  // therefore hold only if they are computed by dependency and not by position.
  EXPECT_EQ(RuleTitles(model), "assignment rule for X, assignment rule for S, rate rule for k");
  // Of the template's three parameters just k, which a rule changes, is held with the rules; q,
  // which the kinetic law reads, and p, which has no value, are not.
  ASSERT_EQ(model.rules.parameters.size(), 1u);
  EXPECT_EQ(model.rules.parameters[0].id, "k");
  EXPECT_EQ(model.rules.parameters[0].value, 3);
  EXPECT_FALSE(model.rules.parameters[0].constant);
  // The amount rule holds on the concentration: (1 * 2 + 3) / 2.
  EXPECT_EQ(RuleLine(model, model.rules.rules[1]), "assignment rule for S: S = (A * C + k) / C");
  // The call square(0) comes back as 0^2: the function's body has been put in place of the call,
  // with the argument in place of x.
  EXPECT_EQ(RuleLine(model, model.rules.rules[2]), "rate rule for k: dk/dt = piecewise(-k, time < 5, 0^2)");
  const int32_t s = MetaboliteNamed(model, "S");
  const int32_t x = MetaboliteNamed(model, "X");
  // The file gives S an amount of 4, a concentration of 2 in the volume of 2, so 2.5 shows that
  // the rule has replaced the file's start value. Exact comparison works because these values have
  // no rounding in binary.
  EXPECT_EQ(model.metabolites[s].concentration, 2.5);
  // X reads S's amount, 5, as S has only substance units.
  EXPECT_EQ(model.metabolites[x].concentration, 10);
  // Rules drive S and X instead of the reactions.
  EXPECT_EQ(model.metabolites[s].type, MetaboliteType::Fixed);
  EXPECT_EQ(model.metabolites[x].type, MetaboliteType::Fixed);
  // A has no rule and is consumed by the reaction, so it must stay free to change.
  EXPECT_NE(model.metabolites[MetaboliteNamed(model, "A")].type, MetaboliteType::Fixed);
}

TEST_F(SbmlRulesTest, ExportAndImportAgainGiveTheSameRulesAndValidSbml) {
  ModelDocument first(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(Write("all.xml", kAllRules), first, failure)) << failure;
  const std::unique_ptr<::SBMLDocument> exported = testing::ExportSbml(first, failure);
  ASSERT_NE(exported, nullptr) << failure;
  // Runs libSBML's validation, which adds its findings to the document's error log; the loop below
  // has to come after it. Warnings and notes pass, while errors and fatal errors fail.
  exported->checkConsistency();
  for (unsigned i = 0; i < exported->getNumErrors(); ++i) {
    EXPECT_LT(exported->getError(i)->getSeverity(), LIBSBML_SEV_ERROR) << exported->getError(i)->getMessage();
  }
  const std::string path = (folder_ / "again.xml").string();
  ASSERT_TRUE(testing::SaveSbml(first, path, failure)) << failure;
  ModelDocument second(Context());
  ASSERT_TRUE(testing::ImportSbml(path, second, failure)) << failure;
  // Must stop the test on a mismatch, since the loop indexes both lists with the same position.
  ASSERT_EQ(second.model.rules.rules.size(), first.model.rules.rules.size());
  for (std::size_t r = 0; r < first.model.rules.rules.size(); ++r) {
    const Rule& a = first.model.rules.rules[r];
    const Rule& b = second.model.rules.rules[r];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.variable, b.variable);
    EXPECT_EQ(a.math, b.math) << RuleLine(first.model, a) << " became " << RuleLine(second.model, b);
  }
  // The titles spell out the names of the variables, so this also compares what the rules'
  // variables are called in each model.
  EXPECT_EQ(RuleTitles(second.model), RuleTitles(first.model));
}

TEST_F(SbmlRulesTest, WhatTheRulesCannotHoldIsRefusedByName) {
  const auto rule = [](const char* variable, const std::string& body) {
    return Rules("", std::string(R"(<assignmentRule variable=")") + variable + "\">" + Math(body) + "</assignmentRule>");
  };
  const auto initial = [](const char* symbol, const std::string& body) {
    return Rules(std::string(R"(<initialAssignment symbol=")") + symbol + "\">" + Math(body) + "</initialAssignment>",
                 "");
  };
  const std::string delay =
      R"(<apply><csymbol encoding="text" definitionURL="http://www.sbml.org/sbml/symbols/delay">d</csymbol><ci>A</ci><cn>1</cn></apply>)";
  const std::string rateOf =
      R"(<apply><csymbol encoding="text" definitionURL="http://www.sbml.org/sbml/symbols/rateOf">r</csymbol><ci>A</ci></apply>)";
  // In each case, what labels the trace, slot goes into the template, and refusal is a phrase that
  // the failure message must contain.
  const struct {
    const char* what;
    std::string slot;
    std::string refusal;
  } cases[] = {
      {"delay", rule("k", delay), "assignment rule for k whose math uses the csymbol delay"},
      {"rateOf", rule("k", rateOf), "assignment rule for k whose math uses the csymbol rateOf"},
      {"a reaction's rate", rule("k", "<ci>R</ci>"), "assignment rule for k whose math uses the rate of the reaction R"},
      {"an unknown function", rule("k", "<apply><ci>nothing</ci><ci>A</ci></apply>"),
       "assignment rule for k whose math uses the undefined function nothing"},
      {"rateOf at the start", initial("X", rateOf), "initial assignment to X whose math uses the csymbol rateOf"},
      {"a circle", Rules("", R"(<assignmentRule variable="X">)" + Math("<ci>S</ci>") +
                                 R"(</assignmentRule><assignmentRule variable="S">)" + Math("<ci>X</ci>") +
                                 "</assignmentRule>"),
       "the initial values cannot be computed: assignment rule for X, assignment rule for S read each other in a "
       "circle"},
      {"an algebraic rule", Rules("", "<algebraicRule>" + Math("<ci>k</ci>") + "</algebraicRule>"), "algebraic rule #1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case, so that the checks for an empty model below cannot be
    // disturbed by an earlier case.
    ModelDocument document(Context());
    std::string failure;
    EXPECT_FALSE(testing::ImportSbml(Write("refused.xml", c.slot), document, failure));
    // Looks for a part of the message, so the import may put other words around the reason.
    EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
    // A refused import must leave nothing half done: neither species nor rules have reached the
    // document.
    EXPECT_EQ(document.model.metaboliteCount, 0);
    EXPECT_TRUE(document.model.rules.Empty());
  }
}

// Everything the import puts into a model but the laws (InitialRates
// compares them): the text with "#" for each number, and the numbers.
struct Fingerprint {
  std::string text;
  std::vector<double> numbers;

  // Walks the model in a fixed order, so that position i in the numbers means the same quantity
  // for two models whose texts are equal. Names, types and equations go into the text and are
  // compared exactly; volumes, concentrations, parameter values and constants go into the numbers.
  explicit Fingerprint(const Model& model) {
    text = model.title + "\n";
    for (int32_t c = 0; c < model.compartmentCount; ++c) Line("compartment " + model.compartments[c].name.str(), {model.compartments[c].volume});
    for (int32_t m = 0; m < model.metaboliteCount; ++m) {
      const Metabolite& metabolite = model.metabolites[m];
      Line(fmt::format("species {} {} {}", metabolite.name.str(), metabolite.compartment, static_cast<int>(metabolite.type)),
           {metabolite.concentration});
    }
    for (int32_t m = 0; m < model.moietyCount; ++m) Line("moiety " + model.moieties[m].name.str(), {});
    for (int32_t j = 0; j < model.stepCount; ++j) Line("step " + model.steps[j].name.str() + " " + model.Equation(j), {});
    for (const ModelParameter& parameter : model.rules.parameters) {
      Line(fmt::format("parameter {} {}", parameter.id, parameter.constant), {parameter.value});
    }
    // A rule is spelled out as its title, its instructions with their arguments, and its symbols
    // by name; its constants join the numbers, where rounding is tolerated.
    for (const Rule& rule : model.rules.rules) {
      std::string operations;
      for (const Instruction& instruction : rule.math.Code()) {
        operations += fmt::format(" {}/{}", OperationName(instruction.operation), instruction.argument);
      }
      for (const Symbol& symbol : rule.math.Symbols()) operations += " " + SymbolName(model, symbol);
      Line(RuleTitle(model, rule) + operations, rule.math.Constants());
    }
  }

  // Line("compartment C", {2}) adds "compartment C#" and a line break to the text and 2 to the
  // numbers. An empty list adds words alone.
  void Line(const std::string& words, const std::vector<double>& values) {
    text += words + std::string(values.size(), '#') + "\n";
    numbers.insert(numbers.end(), values.begin(), values.end());
  }
};

// libSBML writes 15 digits; values that rules compute from the rounded
// ones differ by more where they cancel (the suite's avogadro cases).
void ExpectTheSame(const Fingerprint& after, const Fingerprint& before, const std::string& name) {
  EXPECT_EQ(after.text, before.text) << name;
  // A different count already shows in the text through its "#" marks. Going on would pair
  // unrelated numbers or read past the end of the shorter list.
  if (after.numbers.size() != before.numbers.size()) return;
  for (std::size_t i = 0; i < before.numbers.size(); ++i) {
    const double a = after.numbers[i];
    const double b = before.numbers[i];
    // The tolerance below cannot judge these: for an infinite b it would be infinite too and
    // accept a finite a, and a NaN fails any comparison. So infinities must match in sign and NaN
    // must meet NaN.
    if (!std::isfinite(b)) {
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << name << " number " << i;
      continue;
    }
    // The tolerance is relative: 2.5 may be off by 2.5e-9, while a value that was 0 must come back
    // as exactly 0.
    EXPECT_NEAR(a, b, 1e-9 * std::fabs(b)) << name << " number " << i << " of\n" << before.text;
  }
}

// Every step's rate at the initial state.
std::vector<double> InitialRates(const Model& model) {
  std::vector<double> amounts(model.metaboliteCount);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    // The rates take amounts, not concentrations, and find them by row position, which need not be
    // the metabolite's index. A concentration of 2.5 in a volume of 2 is stored as 5.
    amounts[model.rowPosition[m]] = metabolite.concentration * model.compartments[metabolite.compartment].volume;
  }
  std::vector<double> rates;
  for (int32_t j = 0; j < model.stepCount; ++j) {
    rates.push_back(static_cast<double>(model.steps[j].kineticType->rate(model, amounts.data(), j)));
  }
  return rates;
}

// Every model of the suite that imports, exported and imported again, is
// the same model.
TEST_F(SbmlRulesTest, TheSuitesModelsSurviveExportAndImport) {
  const fs::path suite = PLEXA_SOURCE_DIR "/../shared/sbml-test-suite/semantic";
  // A checkout without the suite skips the test instead of failing it.
  if (!fs::is_directory(suite)) GTEST_SKIP() << "the suite is not in " << suite;
  int imported = 0;
  int withRules = 0;
  for (const auto& entry : fs::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    // Each case's folder repeats its name in the file: folder 00001 is expected to hold
    // 00001-sbml-l3v2.xml. Entries without such a file are passed over.
    const fs::path file = entry.path() / (name + "-sbml-l3v2.xml");
    if (!fs::exists(file)) continue;
    ModelDocument first(Context());
    std::string failure;
    // A refusal is no failure here, as the suite uses features that the import turns down. From
    // this point on, though, a model that was accepted must also save and import again.
    if (!testing::ImportSbml(file.string(), first, failure)) continue;
    ++imported;
    withRules += first.model.rules.Empty() ? 0 : 1;
    const std::string again = (folder_ / "again.xml").string();
    ASSERT_TRUE(testing::SaveSbml(first, again, failure)) << name << ": " << failure;
    ModelDocument second(Context());
    ASSERT_TRUE(testing::ImportSbml(again, second, failure)) << name << ": " << failure;
    ExpectTheSame(Fingerprint(second.model), Fingerprint(first.model), name);
    // A law comes back as another formula of the same value (the laws'
    // own text is written and read elsewhere).
    const std::vector<double> before = InitialRates(first.model);
    const std::vector<double> after = InitialRates(second.model);
    ASSERT_EQ(after.size(), before.size()) << name;
    for (std::size_t j = 0; j < before.size(); ++j) {
      // NaN equals nothing, itself included, so a rate that cannot be computed at the start is
      // matched by kind before the numeric comparison.
      if (std::isnan(before[j])) {
        EXPECT_TRUE(std::isnan(after[j])) << name;
        continue;
      }
      EXPECT_NEAR(after[j], before[j], 1e-12 * std::fabs(before[j])) << name << " step " << j;
    }
  }
  // The suite holds hundreds of models with rules that now import.
  EXPECT_GT(imported, 500);
  // Since refused models are skipped, the loop alone would pass even if nothing were imported; the
  // lower bounds on both counts prevent that.
  EXPECT_GT(withRules, 100);
}

TEST_F(SbmlRulesTest, ConstantReferencesReadAsTheirStoichiometryAndRulesWithoutMathAreLeftOutWithANote) {
  const std::string slot = Rules("", R"(<assignmentRule variable="k">)" +
                                         Math("<apply><times/><cn>3</cn><ci>Aref</ci></apply>") +
                                         R"(</assignmentRule><rateRule variable="X"/>)");
  const std::string path = Write("references.xml", slot);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Gives the reactant the id that the rule for k reads, and a stoichiometry of 2. The file as
  // first written has no Aref, so it is rewritten before the import.
  text = std::regex_replace(text, std::regex(R"(<speciesReference species="A" stoichiometry="1")"),
                            R"(<speciesReference id="Aref" species="A" stoichiometry="2")");
  std::ofstream(path) << text;
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(path, document, failure)) << failure;
  ASSERT_EQ(document.model.rules.rules.size(), 1u);
  // The reference has turned into the constant 2, and the rate rule for X is gone from the list.
  // The rule then sets k's start value to 3 * 2 = 6 in place of the file's 3.
  EXPECT_EQ(RuleLine(document.model, document.model.rules.rules[0]), "assignment rule for k: k = 3 * 2");
  EXPECT_EQ(document.model.rules.parameters[0].value, 6);
  ASSERT_FALSE(Messages().Texts().empty());
  EXPECT_EQ(Messages().Texts()[0], "The rate rule for X has no math, which SBML gives no effect: it is left out.");

  // A reference whose stoichiometry may change is no number.
  text = std::regex_replace(text, std::regex(R"(id="Aref" species="A" stoichiometry="2" constant="true")"),
                            R"(id="Aref" species="A" stoichiometry="2" constant="false")");
  // The text still carries the id and the stoichiometry of 2 from the first replacement; now just
  // the constant flag differs from the file that was imported above.
  std::ofstream(path) << text;
  EXPECT_FALSE(testing::ImportSbml(path, document, failure));
  EXPECT_NE(failure.find("assignment rule for k whose math uses the stoichiometry of the species reference Aref, "
                         "which is not constant"),
            std::string::npos)
      << failure;
}

// libSBML expands initial assignments whose values it can compute before
// they reach the rules; those it would leave must not reach a value that a
// law or a species holds as a number.
TEST(SbmlRuleImportTest, InitialAssignmentsToValuesHeldAsNumbersAreRefused) {
  const std::string slot =
      Rules(std::string(R"(<initialAssignment symbol="C">)") + Math("<cn>3</cn>") +
                R"(</initialAssignment><initialAssignment symbol="q">)" + Math("<cn>3</cn>") +
                R"(</initialAssignment><initialAssignment symbol="A">)" + Math("<ci>k</ci>") + "</initialAssignment>",
            "");
  // Owns the parsed model that the index and the rule import below are given by reference, so it
  // has to outlive their use.
  const std::unique_ptr<::SBMLDocument> sbml(
      ::readSBMLFromString(std::regex_replace(kModel, std::regex("SLOT"), slot).c_str()));
  const sbml::SbmlModelIndex index(*sbml->getModel());
  sbml::ImportBlockers blockers;
  // Called directly, without the file import that the other tests go through, so that the initial
  // assignments reach the rules unexpanded.
  const sbml::ImportedRules imported = sbml::ImportRules(*sbml->getModel(), index, blockers);
  // The whole text is compared: both refusals are collected in the order of the file, so the first
  // does not end the search.
  EXPECT_EQ(blockers.Text(),
            "initial assignment to C of a compartment, whose size the species and the kinetic laws hold as a "
            "number; initial assignment to q of a parameter that a kinetic law reads, which holds its value as a "
            "number");
  // The assignment to A is kept, since a species' start value may be computed from k; the two
  // refused ones leave no rule behind.
  ASSERT_EQ(imported.rules.rules.size(), 1u);
  EXPECT_EQ(imported.rules.rules[0].kind, RuleKind::InitialAssignment);
}

}  // namespace
}  // namespace plexa
