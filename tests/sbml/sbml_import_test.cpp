/*
 * Checks the SBML import on files that it should take and on files that it should refuse. Accepted
 * files are judged by the resulting model: its names, values and kinetic types, and the rates
 * computed at the initial state. Refused ones are judged by the message and, in some tests, by the
 * document and the type database being left as they were. The input is either exported from the
 * example models, taken from libSBML's installed samples, or written into the fixture's temporary
 * folder from text in the test.
 */
#include "sbml/sbml_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/kinetic_type.h"
#include "modelfile/model_document.h"
#include "sbml/sbml_export.h"
#include "support/kinetic_types_fixture.h"
#include "support/sbml_calls.h"
#include "support/recording_message_sink.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

// Every step's rate at the initial state, amounts from concentrations.
std::vector<double> InitialRates(const Model& model) {
  // Amounts are stored by row and not by metabolite, as the rate functions expect, so rowPosition
  // picks the slot. The rates come back in step order, which lets two models with the same steps
  // be compared index by index.
  std::vector<double> amounts(model.metaboliteCount);
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const Metabolite& metabolite = model.metabolites[m];
    amounts[model.rowPosition[m]] = metabolite.concentration * model.compartments[metabolite.compartment].volume;
  }
  std::vector<double> rates;
  for (int32_t s = 0; s < model.stepCount; ++s) {
    rates.push_back(static_cast<double>(model.steps[s].kineticType->rate(model, amounts.data(), s)));
  }
  return rates;
}

// Turns the metabolite indexes of a step into names, so that a comparison between two models
// doesn't depend on their numbering and a failure can be read.
std::vector<std::string> Names(const Model& model, std::span<const int32_t> metabolites) {
  std::vector<std::string> names;
  for (const int32_t m : metabolites) names.push_back(model.metabolites[m].name);
  return names;
}

// The folder "level-3" among the sample models of libsbml5-examples.
std::filesystem::path Level3SamplesFolder() {
  // With the error code, a missing folder gives an empty range instead of an exception. The
  // function then returns an empty path, which the caller has to test for.
  const std::filesystem::path models = "/usr/share/doc/libsbml5-examples/examples/sample-models";
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(models, error)) {
    if (entry.is_directory() && entry.path().filename() == "level-3") return entry.path();
  }
  return {};
}

// Keeps the input files of one test in a folder of its own.
class SbmlImportTest : public testing::BuiltInTypesTest {
 protected:
  // Returns the full path for the import. The temporary stream closes at the end of its statement,
  // so the text is on disk before the path is used, and a second call with the same name replaces
  // the file.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path) << text;
    return path;
  }

  testing::TemporaryFolder folder_{"plexa-sbml-import-"};
};

// A model file exported to SBML and imported again has the same
// compartments, metabolites and steps, the same values, the built-in types
// it had, and the same initial rates.
TEST_F(SbmlImportTest, ExamplesRoundTrip) {
  // Covers export and import together, so a failure here may come from either side; the comparison
  // starts from the model as loaded.
  for (const char* example : {"glycolysis.zym", "branched_pathway.zym", "exchange.zym", "feedback_loop.zym"}) {
    SCOPED_TRACE(example);
    ModelDocument original(Context());
    ASSERT_EQ(original.Load(std::string(PLEXA_SOURCE_DIR) + "/examples/" + example), 1);
    std::string failure;
    const std::string path = (folder_ / "model.xml").string();
    ASSERT_TRUE(testing::SaveSbml(original, path, failure)) << failure;
    ModelDocument imported(Context());
    ASSERT_TRUE(testing::ImportSbml(path, imported, failure)) << failure;

    const Model& a = original.model;
    const Model& b = imported.model;
    EXPECT_EQ(b.title, a.title);
    // Each count is asserted before the loop that uses it, as the loops index both models with the
    // bounds of the first.
    ASSERT_EQ(b.compartmentCount, a.compartmentCount);
    for (int32_t c = 0; c < a.compartmentCount; ++c) {
      EXPECT_EQ(b.compartments[c].name, a.compartments[c].name);
      // Volumes, concentrations and parameters are compared exactly, without a tolerance. They go
      // through decimal text on the way, so the export must write enough digits to give back the
      // same double.
      EXPECT_EQ(b.compartments[c].volume, a.compartments[c].volume);
    }
    ASSERT_EQ(b.metaboliteCount, a.metaboliteCount);
    for (int32_t m = 0; m < a.metaboliteCount; ++m) {
      EXPECT_EQ(b.metabolites[m].name, a.metabolites[m].name);
      EXPECT_EQ(b.metabolites[m].concentration, a.metabolites[m].concentration);
      EXPECT_EQ(b.metabolites[m].compartment, a.metabolites[m].compartment);
    }
    EXPECT_EQ(b.moietyCount, a.moietyCount);
    ASSERT_EQ(b.stepCount, a.stepCount);
    for (int32_t s = 0; s < a.stepCount; ++s) {
      const Step& x = a.steps[s];
      const Step& y = b.steps[s];
      EXPECT_EQ(y.name, x.name);
      EXPECT_EQ(b.Equation(s), a.Equation(s));
      // The count of the step limits the span, so only the entries in use are compared.
      EXPECT_EQ(Names(b, {y.substrates.data(), std::size_t(y.SubstrateCount())}),
                Names(a, {x.substrates.data(), std::size_t(x.SubstrateCount())}));
      EXPECT_EQ(Names(b, {y.products.data(), std::size_t(y.ProductCount())}),
                Names(a, {x.products.data(), std::size_t(x.ProductCount())}));
      // Only built-in types must return under their own name with the same parameters. A
      // user-defined law may come back as another type with other parameters, and the rates below
      // are what covers it.
      if (x.kineticType->userDefined == 0) {
        EXPECT_EQ(y.kineticTypeName, x.kineticTypeName);
        EXPECT_EQ(std::vector<double>(y.parameters.begin(), y.parameters.end()),
                  std::vector<double>(x.parameters.begin(), x.parameters.end()));
      }
    }
    // The allowed difference is relative, 1e-12 of the rate before, so a rate of zero has to stay
    // exactly zero.
    const std::vector<double> before = InitialRates(a);
    const std::vector<double> after = InitialRates(b);
    for (std::size_t s = 0; s < before.size(); ++s) {
      EXPECT_LE(std::fabs(after[s] - before[s]), 1e-12 * std::fabs(before[s])) << a.steps[s].name;
    }
  }
}

// The Level 3 sample models that libSBML's examples package ships: those
// whose reactions have kinetics the model file can hold import; the others
// are refused with every element that stops them.
TEST_F(SbmlImportTest, LibsbmlLevel3Samples) {
  const std::filesystem::path samples = Level3SamplesFolder();
  // Without the package the test fails rather than being skipped.
  ASSERT_FALSE(samples.empty()) << "the libsbml5-examples package is missing";
  const struct {
    const char* file;
    // An empty list does two jobs: it says that the import must succeed and leaves the loop over
    // the reasons with nothing to check.
    std::vector<std::string> refusedFor;  // empty: imports
  } cases[] = {
      {"enzymekinetics.xml", {}},
      {"dimerization.xml", {}},
      {"multicomp.xml", {}},
      {"functiondef.xml", {}},
      {"boundarycondition.xml", {}},
      {"events.xml", {"event"}},
      {"assignmentrules.xml", {}},
      {"algebraicrules.xml", {"algebraic rule"}},
      {"delay.xml", {"rate rule for P whose math uses the csymbol delay"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ModelDocument document(Context());
    std::string failure;
    const bool imported = testing::ImportSbml((samples / c.file).string(), document, failure);
    EXPECT_EQ(imported, c.refusedFor.empty()) << failure;
    for (const std::string& reason : c.refusedFor) EXPECT_NE(failure.find(reason), std::string::npos) << failure;
    if (!imported) {
      // A refused file must leave no steps behind in the document. There is nothing to evaluate
      // then, so the loop goes on to the next sample.
      EXPECT_EQ(document.model.stepCount, 0);
      continue;
    }
    // There are no reference values for the samples, so this shows only that the laws can be
    // evaluated at the initial state, not that the rates are right.
    for (const double rate : InitialRates(document.model)) EXPECT_TRUE(std::isfinite(rate));
  }
}

// A law with a global constant, a species the reaction does not list, an
// amount-only species, a function definition and a logarithm to base 2.
TEST_F(SbmlImportTest, UserDefinedLawReadsAsTheSbmlMeansIt) {
  // The law is kcat * E * twice(A) * log2(B). E is neither reactant nor product here, and B is
  // marked as having substance units only, so the law means its amount and not its concentration.
  const std::string path = Write("law.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
  <model id="m" name="law">
    <listOfFunctionDefinitions>
      <functionDefinition id="twice">
        <math xmlns="http://www.w3.org/1998/Math/MathML"><lambda><bvar><ci>x</ci></bvar>
          <apply><times/><cn>2</cn><ci>x</ci></apply></lambda></math>
      </functionDefinition>
    </listOfFunctionDefinitions>
    <listOfCompartments><compartment id="c" size="2.5" constant="true"/></listOfCompartments>
    <listOfSpecies>
      <species id="A" compartment="c" initialConcentration="0.8" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
      <species id="B" compartment="c" initialAmount="3" hasOnlySubstanceUnits="true" boundaryCondition="false" constant="false"/>
      <species id="E" compartment="c" initialConcentration="0.1" hasOnlySubstanceUnits="false" boundaryCondition="true" constant="true"/>
    </listOfSpecies>
    <listOfParameters><parameter id="kcat" value="1.234567891" constant="true"/></listOfParameters>
    <listOfReactions>
      <reaction id="R" reversible="false">
        <listOfReactants><speciesReference species="A" stoichiometry="2" constant="true"/></listOfReactants>
        <listOfProducts><speciesReference species="B" stoichiometry="1" constant="true"/></listOfProducts>
        <kineticLaw>
          <math xmlns="http://www.w3.org/1998/Math/MathML">
            <apply><times/><ci>kcat</ci><ci>E</ci><apply><ci>twice</ci><ci>A</ci></apply>
              <apply><log/><logbase><cn>2</cn></logbase><ci>B</ci></apply></apply>
          </math>
        </kineticLaw>
      </reaction>
    </listOfReactions>
  </model>
</sbml>)");
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(path, document, failure)) << failure;
  const Model& model = document.model;
  ASSERT_EQ(model.stepCount, 1);
  const Step& step = model.steps[0];
  // A stoichiometry of 2 becomes two substrate entries of A.
  EXPECT_EQ(step.SubstrateCount(), 2);
  // E appears in the law alone, so the import has to add it to the step as a modifier.
  EXPECT_EQ(Names(model, {step.modifiers.data(), std::size_t(step.ModifierCount())}), std::vector<std::string>{"E"});
  // The model keeps concentrations, so the amount of 3 in a volume of 2.5 is stored as 1.2, even
  // though the law goes on using 3.
  EXPECT_EQ(model.metabolites[1].concentration, 3 / 2.5);
  EXPECT_EQ(model.metabolites[2].type, MetaboliteType::Fixed);
  EXPECT_EQ(step.kineticType->parameterNames, (std::vector<std::string>{"kcat", "V(1)"}));
  // A enters as the concentration 0.8, doubled by the function, and B as the amount 3. That makes
  // about 0.313; with the concentration 1.2 in the logarithm the result would be far smaller.
  const double expected = 1.234567891 * 0.1 * 2 * 0.8 * std::log2(3.0);
  EXPECT_NEAR(InitialRates(model)[0], expected, 1e-14 * expected);
}

// A law that is no built-in one becomes a user-defined type, which only a
// successful import may leave in the database: a refused file used to leave
// its types behind, where they decided the names and the clashes of later
// loads.
TEST_F(SbmlImportTest, ARefusedImportLeavesTheDatabaseAsItWas) {
  // Builds a document whose first reaction follows A to the power of 3, which no built-in type
  // covers. The argument is placed after it as a second reaction, so the refused and the accepted
  // file differ in nothing else.
  const auto model = [](const std::string& secondReaction) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
  <model id="m">
    <listOfCompartments><compartment id="c" size="1" constant="true"/></listOfCompartments>
    <listOfSpecies>
      <species id="A" compartment="c" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
    </listOfSpecies>
    <listOfReactions>
      <reaction id="R1" reversible="false">
        <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
        <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><power/><ci>A</ci><cn>3</cn></apply></math></kineticLaw>
      </reaction>)" + secondReaction + R"(
    </listOfReactions>
  </model>
</sbml>)";
  };
  // R2 has no kinetic law and so stops the import, although R1 before it could be read in full.
  const std::string withoutLaw = R"(
      <reaction id="R2" reversible="false">
        <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
      </reaction>)";
  // The size is taken before any import and serves as the base for both checks below.
  const std::size_t builtIn = Types().Size();
  ModelDocument document(Context());
  std::string failure;
  EXPECT_FALSE(testing::ImportSbml(Write("refused.xml", model(withoutLaw)), document, failure));
  EXPECT_NE(failure.find("reaction R2 without a kinetic law"), std::string::npos) << failure;
  EXPECT_EQ(Types().Size(), builtIn);
  // The name must be free again after the refusal, since the accepted file below expects to get
  // this very name for its law.
  EXPECT_EQ(Types().Lookup("SBML law 1"), nullptr);

  ASSERT_TRUE(testing::ImportSbml(Write("imported.xml", model("")), document, failure)) << failure;
  EXPECT_EQ(Types().Size(), builtIn + 1);
  const KineticType* stored = Types().Lookup("SBML law 1");
  ASSERT_NE(stored, nullptr);
  // The step has to point to the object that the database holds, not to a copy of it. The
  // comparison is of addresses.
  EXPECT_EQ(document.model.steps[0].kineticType, stored);
}

// Neither an initial concentration nor an amount: the concentration of a new
// metabolite from the defaults the import is given.
TEST_F(SbmlImportTest, ASpeciesWithoutAnInitialValueTakesTheDefaultConcentration) {
  // The value 0.25 differs from the 2 given for B, so the two species show apart what the default
  // fills in and what the file states.
  Defaults().concentration = 0.25;
  const std::string path = Write("bare.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
  <model id="m">
    <listOfCompartments><compartment id="c" size="1" constant="true"/></listOfCompartments>
    <listOfSpecies>
      <species id="A" compartment="c" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
      <species id="B" compartment="c" initialConcentration="2" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
    </listOfSpecies>
  </model>
</sbml>)");
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(path, document, failure)) << failure;
  EXPECT_EQ(document.model.metabolites[0].concentration, 0.25);
  EXPECT_EQ(document.model.metabolites[1].concentration, 2);
}

// Puts a blocker on the compartment and on both reactions of one file, and expects all of them in
// a single message. Two files that cannot be read at all follow.
TEST_F(SbmlImportTest, RefusalsListEveryElementAndReadingErrorsNameTheLine) {
  const std::string path = Write("refused.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
  <model id="m">
    <listOfCompartments><compartment id="c" size="1" constant="false"/></listOfCompartments>
    <listOfSpecies>
      <species id="A" compartment="c" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
    </listOfSpecies>
    <listOfReactions>
      <reaction id="R1" reversible="false">
        <listOfReactants><speciesReference species="A" stoichiometry="1.5" constant="true"/></listOfReactants>
        <kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><abs/><ci>A</ci></apply></math></kineticLaw>
      </reaction>
      <reaction id="R2" reversible="false">
        <listOfReactants><speciesReference species="A" stoichiometry="1" constant="true"/></listOfReactants>
      </reaction>
    </listOfReactions>
  </model>
</sbml>)");
  ModelDocument document(Context());
  std::string failure;
  EXPECT_FALSE(testing::ImportSbml(path, document, failure));
  // The parts are searched one by one, so neither their order nor the text between them is fixed.
  for (const char* part : {"compartment c of changing size", "reaction R1 with stoichiometry 1.5 of A",
                           "reaction R2 without a kinetic law"}) {
    EXPECT_NE(failure.find(part), std::string::npos) << failure;
  }

  // The elements are never closed, so this is an error of the XML and not of the model. Such a
  // message must tell the line.
  EXPECT_FALSE(testing::ImportSbml(Write("broken.xml", "<sbml><model>"), document, failure));
  EXPECT_NE(failure.find("line "), std::string::npos) << failure;
  EXPECT_FALSE(testing::ImportSbml((folder_ / "missing.xml").string(), document, failure));
  // The same string has taken the messages of two earlier refusals, so equality also shows that a
  // new failure replaces the old text.
  EXPECT_EQ(failure, "No such file or directory");
}

// Two species with different ids share the name ATP. The first keeps it and the second gets a
// suffix.
TEST_F(SbmlImportTest, ClashingNamesGetSuffixesWithNotes) {
  const std::string path = Write("clash.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2">
  <model id="m">
    <listOfCompartments><compartment id="c" size="1" constant="true"/></listOfCompartments>
    <listOfSpecies>
      <species id="a1" name="ATP" compartment="c" initialConcentration="1" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
      <species id="a2" name="ATP" compartment="c" initialConcentration="2" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/>
    </listOfSpecies>
  </model>
</sbml>)");
  // The sink is a reference to the fixture's recorder, so it shows the messages that arrive during
  // the import below.
  testing::RecordingMessageSink& sink = Messages();
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(testing::ImportSbml(path, document, failure)) << failure;
  EXPECT_EQ(document.model.metabolites[1].name, "ATP_2");
  // Comparing the whole list also rules out further messages, such as one for the species that
  // kept its name.
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"The metabolite name 'ATP' is taken; it is called 'ATP_2'."});
  // The renaming is reported as a note, since the import succeeds all the same.
  EXPECT_EQ(sink.messages[0].severity, Severity::Note);
}

}  // namespace
}  // namespace plexa
