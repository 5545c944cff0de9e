/*
 * Feeds the SBML import small documents at the edge of what it accepts and checks either the
 * refusal message or the model that results. The helpers at the top glue XML text together around
 * one fixed model, and the tests then cut or insert pieces by searching that text, so the exact
 * wording of the helpers matters to them. The fixture writes each text to a file and imports it.
 * Refused documents must name the elements at fault and leave the model without steps; accepted
 * ones are checked by counts, names and computed rates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "model/kinetic_type.h"
#include "modelfile/model_document.h"
#include "sbml/sbml_import.h"
#include "support/kinetic_types_fixture.h"
#include "support/sbml_calls.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

// The headers stop before the closing bracket of the sbml tag, so that Document can add further
// attributes such as package namespaces.
constexpr const char* kLevel3Version2 =
    R"(<sbml xmlns="http://www.sbml.org/sbml/level3/version2/core" level="3" version="2")";
constexpr const char* kLevel3Version1 =
    R"(<sbml xmlns="http://www.sbml.org/sbml/level3/version1/core" level="3" version="1")";
constexpr const char* kMathML = R"(<math xmlns="http://www.w3.org/1998/Math/MathML">)";

// The extra text lands inside the tag as attributes. The same arguments give the same text, which
// lets a test find Species("B") in a finished document and swap it for another.
std::string Species(const std::string& id, const std::string& compartment = "c", const std::string& extra = "") {
  return "<species id=\"" + id + "\" compartment=\"" + compartment + "\" initialConcentration=\"1\" " +
         "hasOnlySubstanceUnits=\"false\" boundaryCondition=\"false\" constant=\"false\" " + extra + "/>";
}

// A reaction A -> B (or as given) with the law's MathML content.
std::string Reaction(const std::string& id, const std::string& math, const std::string& reactant = "A",
                     const std::string& attributes = "") {
  // The product is fixed as B and only the reactant varies. Both references carry
  // stoichiometry="1" in the same spelling, which the test of the entry limit searches for.
  return "<reaction id=\"" + id + "\" reversible=\"false\" " + attributes +
         "><listOfReactants><speciesReference species=\"" + reactant +
         "\" stoichiometry=\"1\" constant=\"true\"/></listOfReactants>"
         "<listOfProducts><speciesReference species=\"B\" stoichiometry=\"1\" constant=\"true\"/></listOfProducts>"
         "<kineticLaw>" + kMathML + math + "</math></kineticLaw></reaction>";
}

// A document with compartment c, species A and B, parameter k = 0.5 and
// the given elements.
std::string Document(const std::string& reactions, const std::string& more = "", const char* header = kLevel3Version2,
                     const std::string& sbmlAttributes = "") {
  // The text in more goes in front of the compartments, where the function definitions belong,
  // while sbmlAttributes goes into the sbml tag itself.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + header + sbmlAttributes +
         "><model id=\"m\">" + more +
         "<listOfCompartments><compartment id=\"c\" size=\"1\" constant=\"true\"/></listOfCompartments>"
         "<listOfSpecies>" + Species("A") + Species("B") + "</listOfSpecies>"
         "<listOfParameters><parameter id=\"k\" value=\"0.5\" constant=\"true\"/></listOfParameters>"
         "<listOfReactions>" + reactions + "</listOfReactions></model></sbml>";
}

// The law k * A, which gives 0.5 at the start with k = 0.5, A = 1 and a volume of 1. It serves
// wherever the law itself is not what a test is about.
const std::string kMassAction = "<apply><times/><ci>k</ci><ci>A</ci></apply>";

// Imports text by way of a file in a folder of its own. Each Load overwrites the same model.xml,
// so only the latest text is on disk.
class SbmlImportLimitsTest : public testing::BuiltInTypesTest {
 protected:
  bool Load(const std::string& text, ModelDocument& document, std::string& failure) {
    const std::string path = (folder_ / "model.xml").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import opens it. Binary mode keeps the bytes as they stand in the text.
    std::ofstream(path, std::ios::binary) << text;
    return testing::ImportSbml(path, document, failure);
  }

  testing::TemporaryFolder folder_{"plexa-sbml-limits-"};
};

// What the model file cannot hold, and input that used to crash, hang or
// grow without bound, is refused with a message naming the element; every
// blocker of a document is named at once.
TEST_F(SbmlImportLimitsTest, RefusalsNameTheElementAndItsCause) {
  // Wraps k in 6000 nested minus elements, far past the nesting limit of 1000 that the last case
  // expects to be named.
  std::string deep = "<ci>k</ci>";
  for (int i = 0; i < 6000; ++i) deep = "<apply><minus/>" + deep + "</apply>";
  std::string calls = "<ci>x</ci>";
  std::string functions = "<listOfFunctionDefinitions>";
  // f0 squares its argument and each later function adds two calls of the one before. The text
  // grows by one definition a round while the expanded law doubles: f19 holds 2^19 = 524288 copies
  // of x * x, well over the limit of 100000 tokens.
  functions += "<functionDefinition id=\"f0\">" + std::string(kMathML) +
               "<lambda><bvar><ci>x</ci></bvar><apply><times/><ci>x</ci><ci>x</ci></apply></lambda></math>"
               "</functionDefinition>";
  for (int i = 1; i < 20; ++i) {
    functions += "<functionDefinition id=\"f" + std::to_string(i) + "\">" + kMathML +
                 "<lambda><bvar><ci>x</ci></bvar><apply><plus/><apply><ci>f" + std::to_string(i - 1) +
                 "</ci><ci>x</ci></apply><apply><ci>f" + std::to_string(i - 1) +
                 "</ci><ci>x</ci></apply></apply></lambda></math>"
                 "</functionDefinition>";
  }
  functions += "</listOfFunctionDefinitions>";
  const struct {
    const char* what;
    std::string document;
    std::vector<std::string> reasons;
  } cases[] = {
      {"fast reaction", Document(Reaction("R1", kMassAction, "A", "fast=\"true\"") + Reaction("R2", kMassAction, "A", "fast=\"true\""), "", kLevel3Version1),
       {"fast reaction R1, R2"}},
      {"required package",
       Document(Reaction("R1", kMassAction), "", kLevel3Version2,
                " xmlns:qual=\"http://www.sbml.org/sbml/level3/version1/qual/version1\" qual:required=\"true\""),
       {"package qual marked required"}},
      {"csymbols by meaning and every blocker at once",
       Document(Reaction("R1", "<apply><times/><ci>k</ci><csymbol encoding=\"text\" "
                               "definitionURL=\"http://www.sbml.org/sbml/symbols/time\">s</csymbol></apply>") +
                Reaction("R2", "<apply><times/><ci>k</ci><csymbol encoding=\"text\" "
                               "definitionURL=\"http://www.sbml.org/sbml/symbols/avogadro\">N</csymbol></apply>") +
                Reaction("R3", kMassAction, "Nowhere")),
       {"reaction R1 whose kinetic law uses the csymbol time", "reaction R2 whose kinetic law uses the csymbol avogadro",
        "reaction R3 naming the species Nowhere, which does not exist"}},
      {"function without argument", Document(Reaction("R1", "<apply><exp/></apply>")),
       {"reaction R1 whose kinetic law has <exp/> without exactly one argument"}},
      {"operators without operands",
       Document(Reaction("R1", "<apply><divide/></apply>") + Reaction("R2", "<apply><minus/></apply>") +
                Reaction("R3", "<apply><power/><ci>k</ci></apply>")),
       {"reaction R1 whose kinetic law has <divide/> with too few operands",
        "reaction R2 whose kinetic law has <minus/> with too few operands",
        "reaction R3 whose kinetic law has <power/> with too few operands"}},
      {"functions without arguments",
       Document(Reaction("R1", "<apply><ln/></apply>") + Reaction("R2", "<apply><log/></apply>") +
                Reaction("R3", "<apply><root/></apply>") + Reaction("R4", "<apply><cos/></apply>")),
       {"reaction R1 whose kinetic law has <ln/> without exactly one argument",
        "reaction R2 whose kinetic law has <log/> without an argument",
        "reaction R3 whose kinetic law has <root/> without exactly one argument",
        "reaction R4 whose kinetic law has <cos/> without exactly one argument"}},
      {"duplicate id", Document(Reaction("A", kMassAction)), {"identifier A given twice"}},
      {"value not finite",
       [] {
         std::string text = Document(Reaction("R1", kMassAction));
         // A replacement of length 0 inserts the new parameter in front of the closing tag. INF is
         // a legal way to write a double in XML, so the refusal has to come from a check of the
         // value.
         return text.replace(text.find("</listOfParameters>"), 0, "<parameter id=\"q\" value=\"INF\" constant=\"true\"/>");
       }(),
       {"parameter q whose value is not finite"}},
      {"exponential expansion", Document(Reaction("R1", "<apply><ci>f19</ci><ci>A</ci></apply>"), functions),
       {"reaction R1 whose kinetic law expands to more than 100000 formula tokens"}},
      {"species entries beyond the limit",
       [] {
         std::string text = Document(Reaction("R1", kMassAction));
         // The searched text is 17 characters long. The first match is the reactant and the last
         // one the product, so the reaction gets 600 + 600 = 1200 entries. Neither side alone
         // passes 1000, which shows that the limit counts both together.
         return text.replace(text.find("stoichiometry=\"1\""), 17, "stoichiometry=\"600\"")
             .replace(text.rfind("stoichiometry=\"1\""), 17, "stoichiometry=\"600\"");
       }(),
       {"reaction R1 with more than 1000 species entries"}},
      {"conversion that libSBML refuses",
       [] {
         // Level 3 Version 1 requires the fast attribute, so it is given as false here to keep it
         // from being the cause of the refusal.
         std::string text = Document(Reaction("R1", kMassAction, "A", "fast=\"false\""), "", kLevel3Version1);
         // The local parameter takes the id of the reactant A. The expected message ends at its
         // colon, which leaves the rest of the text open.
         return text.replace(text.find("</kineticLaw>"), 0,
                             "<listOfLocalParameters><localParameter id=\"A\" value=\"1\"/></listOfLocalParameters>");
       }(),
       {"libSBML cannot convert this Level 3 Version 1 document to Level 3 Version 2: "}},
      {"nesting beyond the limit", Document(Reaction("R1", deep)), {"the XML nests elements more than 1000 deep"}},
  };
  // Every case starts from a fresh document, so a step count of zero afterwards means that the
  // refused import added none. Reasons are looked up as parts of the message, which may hold more
  // than the ones listed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModelDocument document(Context());
    std::string failure;
    EXPECT_FALSE(Load(c.document, document, failure));
    for (const std::string& reason : c.reasons) EXPECT_NE(failure.find(reason), std::string::npos) << failure;
    EXPECT_EQ(document.model.stepCount, 0);
  }
}

// A species in no compartment, under a law that is not built in.
TEST_F(SbmlImportLimitsTest, SpeciesOfNoCompartmentIsRefused) {
  // Z stands in the law but is neither reactant nor product, so a check of the listed species
  // alone would not come across its compartment.
  std::string text = Document(Reaction("R1", "<apply><times/><ci>k</ci><ci>A</ci><ci>Z</ci></apply>"));
  text.replace(text.find("</listOfSpecies>"), 0, Species("Z", "nowhere"));
  ModelDocument document(Context());
  std::string failure;
  EXPECT_FALSE(Load(text, document, failure));
  EXPECT_NE(failure.find("species Z in the compartment nowhere, which does not exist"), std::string::npos) << failure;
}

// Level 2 kinetic-law parameters shadow global ones; conversion factors
// scale the stoichiometry; an empty product is 1; a long sum reads without
// nesting; comp models are flattened.
TEST_F(SbmlImportLimitsTest, ConstructsReadAsSbmlDefinesThem) {
  // Both reactions call their constant k. R1 has no parameters of its own and means the global
  // value 1, while the law of R2 brings its own k = 2.
  const std::string level2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level2/version4" level="2" version="4"><model id="m">
<listOfCompartments><compartment id="c" size="1"/></listOfCompartments>
<listOfSpecies><species id="A" compartment="c" initialAmount="3"/><species id="B" compartment="c" initialAmount="1"/></listOfSpecies>
<listOfParameters><parameter id="k" value="1"/></listOfParameters>
<listOfReactions>
<reaction id="R1" reversible="false"><listOfReactants><speciesReference species="A"/></listOfReactants>
<listOfProducts><speciesReference species="B"/></listOfProducts>
<kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>k</ci><ci>A</ci></apply></math></kineticLaw></reaction>
<reaction id="R2" reversible="false"><listOfReactants><speciesReference species="B"/></listOfReactants>
<kineticLaw><math xmlns="http://www.w3.org/1998/Math/MathML"><apply><times/><ci>k</ci><ci>B</ci></apply></math>
<listOfParameters><parameter id="k" value="2"/></listOfParameters></kineticLaw></reaction>
</listOfReactions></model></sbml>)";
  // Level 3 Version 1 is used since the comp namespace belongs to it. The submodel and its
  // definition are inserted below.
  const std::string comp =
      Document(Reaction("R1", kMassAction, "A", "fast=\"false\""), "", kLevel3Version1,
               " xmlns:comp=\"http://www.sbml.org/sbml/level3/version1/comp/version1\" comp:required=\"true\"");
  std::string flattened = comp;
  flattened.replace(flattened.find("<listOfCompartments>"), 0,
                    "<comp:listOfSubmodels><comp:submodel comp:id=\"sub\" comp:modelRef=\"inner\"/>"
                    "</comp:listOfSubmodels>");
  // The offset 8 is the length of the closing model tag, so the definitions land after the model
  // and still inside the sbml element. The inner model has a compartment d and a species X for the
  // flattening to bring in.
  flattened.replace(flattened.find("</model>") + 8, 0,
                    "<comp:listOfModelDefinitions><comp:modelDefinition id=\"inner\"><listOfCompartments>"
                    "<compartment id=\"d\" size=\"2\" constant=\"true\"/></listOfCompartments><listOfSpecies>" +
                        Species("X", "d") + "</listOfSpecies></comp:modelDefinition></comp:listOfModelDefinitions>");
  // The law is a times element without operands, and B gets a conversion factor that points to the
  // parameter two, added with the value 2.
  std::string factor = Document(Reaction("R1", "<apply><times/></apply>"));
  factor.replace(factor.find(Species("B")), Species("B").size(), Species("B", "c", "conversionFactor=\"two\""));
  factor.replace(factor.find("</listOfParameters>"), 0, "<parameter id=\"two\" value=\"2\" constant=\"true\"/>");

  // The same document takes all the loads that follow, so each import must replace the model of
  // the one before. The step count goes from 2 to 1 for that reason.
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(Load(level2, document, failure)) << failure;
  const Model& model = document.model;
  ASSERT_EQ(model.stepCount, 2);
  EXPECT_EQ(model.steps[0].kineticType->parameterNames[0], "k");
  EXPECT_EQ(model.steps[0].parameters[0], 1);
  // A local parameter carries the mark (local) in its name, which tells it from the global k of
  // the first reaction.
  EXPECT_EQ(model.steps[1].kineticType->parameterNames[0], "k(local)");
  EXPECT_EQ(model.steps[1].parameters[0], 2);

  ASSERT_TRUE(Load(factor, document, failure)) << failure;
  ASSERT_EQ(document.model.stepCount, 1);
  // The stoichiometry of 1 times the factor of 2 gives two product entries, as a step holds one
  // entry for each unit.
  EXPECT_EQ(document.model.steps[0].ProductCount(), 2);
  // The two ones are the amounts of A and B. The empty product ignores them and gives 1.
  EXPECT_EQ(document.model.steps[0].kineticType->rate(document.model, std::vector<double>(2, 1).data(), 0), 1);

  // A long sum, which libSBML holds as pairs nested a thousand deep.
  std::string terms;
  // In the XML the 1500 terms are siblings, so the nesting limit doesn't apply to them. The rate
  // must be 1500 * 0.5 = 750.
  for (int i = 0; i < 1500; ++i) terms += "<ci>k</ci>";
  ASSERT_TRUE(Load(Document(Reaction("R1", "<apply><plus/>" + terms + "</apply>")), document, failure)) << failure;
  ASSERT_EQ(document.model.stepCount, 1);
  EXPECT_EQ(document.model.steps[0].kineticType->rate(document.model, std::vector<double>(2, 1).data(), 0), 750);

  ASSERT_TRUE(Load(flattened, document, failure)) << failure;
  std::vector<std::string> names;
  for (int32_t m = 0; m < document.model.metaboliteCount; ++m) {
    names.emplace_back(document.model.metabolites[m].name.view());
  }
  // Flattening puts the id of the submodel and two underscores in front of X, so that its names
  // stay apart from those of the outer model.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "sub__X"}));
}

// Names become one line in the model file: a line break in a name can no
// longer add records of its own when the file is read back.
TEST_F(SbmlImportLimitsTest, NamesCannotInjectRecords) {
  std::string text = Document(Reaction("R1", kMassAction));
  // The lengths 19 and 15 cover just the start of each tag, so the other attributes stay. The
  // breaks are written as character references because an XML parser turns a literal line break in
  // an attribute into a space, and the import would never see it.
  text.replace(text.find("<compartment id=\"c\""), 19, "<compartment id=\"c\" name=\"c&#10;Volume=1e300\"");
  text.replace(text.find("<species id=\"A\""), 15, "<species id=\"A\" name=\"A&#9;x&#13;y\"");
  ModelDocument document(Context());
  std::string failure;
  ASSERT_TRUE(Load(text, document, failure)) << failure;
  // The line break, the tab and the carriage return each become one space.
  EXPECT_EQ(std::string(document.model.compartments[0].name.view()), "c Volume=1e300");
  EXPECT_EQ(std::string(document.model.metabolites[0].name.view()), "A x y");
  const std::string saved = (folder_ / "saved.zym").string();
  // Saving and loading again shows what the name does to the model file. Had the line break
  // survived, Volume=1e300 would stand on a line of its own and could be read as the volume, so
  // the volume must still be 1.
  const Status written = document.SaveFile(saved);
  ASSERT_TRUE(written) << written.message();
  ModelDocument reloaded(Context());
  const Status read = reloaded.LoadFile(saved);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(reloaded.model.compartments[0].volume, 1);
  EXPECT_EQ(std::string(reloaded.model.compartments[0].name.view()), "c Volume=1e300");
}

}  // namespace
}  // namespace plexa
