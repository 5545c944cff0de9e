/*
 * Checks the text form of a model section in both directions: what ReadModelSection accepts,
 * corrects or refuses, and what WriteModelSection produces. The helpers build a section record by
 * record in the order the reader expects: counts, kinetic types, metabolites, moieties, steps,
 * compartments, comments. Read parses such a text into the fixture's model, and the tests then
 * look at the result code, the model, the type database and the collected messages. Model,
 * database and messages live as long as one test, so loops clear the messages before a case whose
 * messages they compare in full.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "model/registry_defaults.h"
#include "model/kinetic_type_database.h"
#include "model/model.h"
#include "model/user_formula.h"
#include "modelfile/model_records.h"
#include "modelfile/line_reader.h"
#include "modelfile/output_buffer.h"
#include "support/formula_tokens.h"
#include "support/kinetic_types_fixture.h"
#include "support/recording_message_sink.h"

namespace plexa {
namespace {

// Has to match the name of a type that the fixture's database already holds: steps look it up by
// this name, and the name clash test needs it to be taken.
const std::string MassAction = "Constant flux (irreversible)";

std::string Header(int metabolites, int steps, int moieties, int compartments) {
  std::ostringstream text;
  text << "Title=T\nTotalMetabolites=" << metabolites << "\nTotalSteps=" << steps << "\nTotalMoieties=" << moieties
       << "\nTotalCompartments=" << compartments << "\n";
  return text.str();
}

// Four lines, used for moieties as well, since both share one layout. The concentration is text so
// that a test can pass "nan" or keep an exact spelling.
std::string MetaboliteText(const std::string& name, const std::string& concentration, int compartment, int type) {
  return "Metabolite=" + name + "\nConcentration=" + concentration + "\nCompartment=" + std::to_string(compartment) +
         "\nType=" + std::to_string(type) + "\n";
}

std::string CompartmentText(const std::string& volume) { return "Compartment=cell\nVolume=" + volume + "\n"; }

// Three lines that read back as an empty comment.
const std::string Ending = "Comments\n\nEndComments\n";

// The user-defined type "Mine" with rate k0 * s0, or another formula text.
std::string UserTypeText(const std::string& name, const std::string& description = "k*S", int modifiers = 0,
                         int constants = 1) {
  std::string text = "UDKType=" + name + "\nUser-defined=1\nReversible=0\nSubstrates=1\nProducts=1\nModifiers=" +
                     std::to_string(modifiers) + "\nConstants=" + std::to_string(constants) + "\n";
  // Writes one name line at most, and none for a count of 0 or -1, so that a test can state a bad
  // count without a name line.
  for (int i = 0; i < constants && i < 1; ++i) text += "Constant0=k\n";
  // Nodes=4 counts the Node lines alone; the Index and Name lines belong to the node just above
  // them. The description is independent of the nodes, so a test can change one and keep the
  // other.
  return text + "FunctionName=" + name + "\nDescription=" + description +
         "\nNodes=4\nNode=37,64\nNode=107,64\nIndex=0\nName=k\nNode=79,42\nNode=115,64\nIndex=0\nName=S\n";
}

// Makes nine lines followed by the index lines. Only the substrate count varies, so indices should
// hold one Subs line for each substrate unless the test wants the reader to run into the next
// record.
std::string StepText(const std::string& type, int substrates, const std::string& indices) {
  return "Step=R1\nEquation=A = B\nKineticType=" + type +
         "\nFlux=0\nReversible=1\nSubstrates=" + std::to_string(substrates) +
         "\nProducts=0\nModifiers=0\nConstants=0\n" + indices;
}

class ModelSectionTest : public testing::BuiltInTypesTest {
 protected:
  // Reads text (from line 1) into model and returns the result.
  ReadResult Read(const std::string& text, bool oldLayout = false) {
    // The buffer is a member because cursor keeps pointing into it after Read returns, and a test
    // looks at cursor.text afterwards. The next Read replaces the buffer, so a pointer kept from
    // before must not be used then.
    buffer_ = MakeTextBuffer(text);
    cursor = {buffer_.c_str(), 1, &Context()};
    // The model is not cleared here. Tests that read several texts in a row rely on the reader to
    // replace the old content.
    return ReadModelSection(cursor, model, oldLayout);
  }

  std::string Written() const {
    OutputBuffer out;
    WriteModelSection(out, model);
    return std::string(out.Contents());
  }

  Model model;
  // Has no text until the first Read.
  ReadCursor cursor{nullptr, 1, &Context()};
  // Collects over all reads of a test.
  testing::RecordingMessageSink& sink = Messages();

 private:
  std::string buffer_;
};

// A model with every kind of record, a user-defined type used by two steps
// and comments over two lines.
TEST_F(ModelSectionTest, WriteReadRoundTrip) {
  auto type = std::make_unique<KineticType>("Mine", 1, 1, 0, 1, UserFormulaRate, 0);
  type->userDefined = 1;
  type->SetParameterName("k", 0);
  type->formula = std::make_unique<UserFormula>();
  type->formula->name = "Mine";
  type->formula->description = "k*S";
  type->formula->nodes = testing::Tokens<FormulaNode>("% k0 * s0");
  // The database takes ownership, and type is null from here on. This has to come before the steps
  // are set up, as Setup finds the type by its name.
  Types().Insert(std::move(type));

  Model& m = model;
  m.Reset(3, 3, 0, 1, 2, "Round trip");
  m.comments = "first\r\nsecond";
  m.compartments[0].name = "cell";
  m.compartments[1] = Compartment{"medium", 1.0 / 3.0, {}};
  // Chosen for the number format: a fraction with no exact binary form, a tiny value that fixed
  // decimals would turn into 0, and one that should be written without an exponent.
  const double concentrations[] = {0.1, 1e-300, 123456.789};
  for (int i = 0; i < 3; ++i) {
    m.metabolites[i].name = "M" + std::to_string(i);
    m.metabolites[i].concentration = concentrations[i];
    m.metabolites[i].compartment = i % 2;
    m.metabolites[i].type = i == 0 ? MetaboliteType::Fixed : MetaboliteType::Internal;
  }
  m.moieties[0].name = "M1 + M2";
  m.moieties[0].concentration = -2.5;
  m.moieties[0].type = MetaboliteType::Moiety;
  for (int i = 0; i < 3; ++i) {
    Step& step = m.steps[i];
    const bool user = i < 2;
    // Steps 0 and 1 share the user-defined type and step 2 uses a built-in one, so the writer has
    // to list "Mine" once and leave the built-in type out.
    step.Setup(Types(), "R" + std::to_string(i), user ? "Mine" : MassAction, 1, user ? 1 : 0, 0, 0);
    step.substrates[0] = 0;
    step.products[0] = 1;
    // Makes room for the parameter that the next line sets.
    step.SetParameterCount(1);
    step.parameters[0] = 0.1 * (i + 1);
  }
  const std::string written = Written();
  EXPECT_NE(written.find("TotalUDKinetics=1\nUDKType=Mine\n"), std::string::npos);
  // Searches on from one past the first hit; finding nothing proves that the type shared by two
  // steps is written once.
  EXPECT_EQ(written.find("UDKType=", written.find("UDKType=") + 1), std::string::npos);
  EXPECT_NE(written.find("Flux=0\n"), std::string::npos);
  // Volumes carry seven significant digits, so 1/3 does not survive the trip. The value read back
  // is compared with 3.333333e-01 for that reason, while concentrations are expected back exactly.
  EXPECT_NE(written.find("Volume=3.333333e-01\n"), std::string::npos);
  EXPECT_NE(written.find("Concentration=123456.789\n"), std::string::npos);
  EXPECT_TRUE(written.ends_with("Comments\nfirst\r\nsecond\nEndComments\n"));

  const std::size_t typesBefore = Types().Size();
  // Starts from an empty model, so that no value can pass the checks below merely by being left
  // over.
  model = Model();
  // The extra line stands for whatever follows the section. The reader must stop right after
  // EndComments and leave the cursor on it.
  ASSERT_EQ(Read(written + "PlotType=1\n"), 0);
  EXPECT_EQ(LineView(cursor.text), "PlotType=1");
  // "Mine" is still in the database with the same formula text, so reading must reuse it and not
  // add a second one.
  EXPECT_EQ(Types().Size(), typesBefore);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(model.title, "Round trip");
  EXPECT_EQ(model.comments, "first\r\nsecond");
  EXPECT_EQ(model.metabolites[1].concentration, 1e-300);
  EXPECT_EQ(model.compartments[1].volume, 3.333333e-01);
  EXPECT_EQ(model.steps[0].kineticType, model.steps[1].kineticType);
  // 16 significant digits: 0.30000000000000004 comes back as 0.3.
  EXPECT_EQ(model.steps[2].parameters[0], 0.3);
  // The analysis after reading classifies the metabolites anew and derives
  // the moieties; from then on writing and reading change nothing.
  EXPECT_EQ(model.moietyCount, 0);
  // The first text declared the moiety "M1 + M2", which the analysis dropped, so that text can't
  // be compared with a second writing. This one can.
  const std::string settled = Written();
  ASSERT_EQ(Read(settled), 0);
  EXPECT_EQ(Written(), settled);
}

// The example files are kept as the writer produces them, with the types
// and moieties that the analysis derives, so their sections come back byte
// for byte.
TEST_F(ModelSectionTest, ExampleFilesRoundTrip) {
  const char* source = std::getenv("PLEXA_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "PLEXA_SOURCE_DIR not set";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "examples")) {
    if (entry.path().extension() != ".zym") continue;
    // Binary mode keeps carriage returns as they are; the comparison below is byte for byte.
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Adding 1 steps over the newline, so the section starts at "Title=" itself. Whatever the file
    // holds before that is ignored.
    const std::size_t begin = content.find("\nTitle=") + 1;
    // 13 is the length of "\nEndComments\n", so the section includes its closing line and newline.
    const std::size_t end = content.find("\nEndComments\n") + 13;
    const std::string section = content.substr(begin, end - begin);
    // User-defined types read from one example stay in the database for the next. Two examples may
    // share a type name only if the formula text is the same too.
    ASSERT_EQ(Read(section), 0) << entry.path();
    EXPECT_EQ(Written(), section) << entry.path();
    ++files;
  }
  // An empty or wrongly named directory would otherwise pass.
  EXPECT_GT(files, 0);
}

TEST_F(ModelSectionTest, HeaderCountsAreChecked) {
  struct Case {
    std::string header;
    ReadResult result;
    std::string message;
  };
  const std::string tooFewMetabolites =
      "This file could not be loaded because it specifies a negative number of metabolites.";
  // The bounds differ by count: metabolites, steps and kinetic types may be 0, moieties may not
  // exceed metabolites (2 for 1 is refused just like -1), and at least one compartment is needed.
  // A title line without '=' fails with no message at all.
  const Case cases[] = {
      {Header(-1, 0, 0, 1), 3, tooFewMetabolites},
      {Header(0, -1, 0, 1), 4, "This file could not be loaded because it specifies a negative number of steps."},
      {Header(1, 0, -1, 1), 5, "This file could not be loaded because it specifies an invalid number of moieties."},
      {Header(1, 0, 2, 1), 5, "This file could not be loaded because it specifies an invalid number of moieties."},
      {Header(0, 0, 0, 0), 6, "This file could not be loaded because it specifies an invalid number of compartments."},
      {Header(0, 0, 0, 1) + "TotalUDKinetics=-1\n", 7,
       "The file specifies a negative number of user-defined kinetic types. Load aborted."},
      {Header(0, 0, 0, 1) + "TotalUDKinetic=0\n", 6, "Failed to read one or more fields at line 6"},
      {"Title=T\nTotalMetabolites=x\n", 2, "Failed to read one or more fields at line 2"},
      {"Title T\n", 1, ""},
  };
  for (const Case& c : cases) {
    sink.messages.clear();
    // The rest of a valid section follows each header, so a failure can only come from the header.
    // Cases with their own kinetic type line fail on it before the second one is reached.
    EXPECT_EQ(Read(c.header + "TotalUDKinetics=0\n" + CompartmentText("1") + Ending), c.result) << c.header;
    // Compares the whole list, so an extra message fails the test as well; an empty text means
    // that no message may appear.
    const auto expected = c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(sink.Texts(), expected) << c.header;
  }
}

TEST_F(ModelSectionTest, MoietiesUpToTheMetaboliteCountAndOneCompartmentAreAccepted) {
  // Sits on both limits: one moiety for one metabolite, and a single compartment. The moiety's -3
  // also shows that type 7 may have a negative concentration, which other types may not.
  const std::string text = Header(1, 0, 1, 1) + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) +
                           MetaboliteText("A_total", "-3", 0, 7) + CompartmentText("1") + Ending;
  ASSERT_EQ(Read(text), 0);
  EXPECT_EQ(model.moietyCount, 1);
  EXPECT_EQ(model.moieties[0].concentration, -3);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ModelSectionTest, MetaboliteAndCompartmentCorrections) {
  // The context's defaults, not the built-in ones, replace what is refused.
  const double fallback = 0.125;
  // Has to be set before reading, as the reader takes the replacement from the context.
  Defaults().concentration = fallback;
  const std::string compartmentWarning =
      "Warning: the file specifies a non-existing compartment for A.\nReset to the default compartment.";
  const std::string typeWarning =
      "Warning: the file specifies a non-existing type for A.\nReset to internal metabolite.";
  const std::string concentrationWarning =
      "Warning: the file specifies a negative concentration for A.\nReset to default.";
  struct Case {
    std::string record;
    double concentration;
    int compartment;
    int type;
    std::vector<std::string> warnings;
  };
  // With two compartments the valid indices are 0 and 1, so 2 falls back to 0. Type 7 is the
  // highest one accepted. The order of the checks matters: -1 with type 7 is kept, but with type 9
  // the type first becomes 1, and the concentration is then refused and becomes 0.125.
  const Case cases[] = {
      {MetaboliteText("A", "2.5", 1, 0), 2.5, 1, 0, {}},
      {MetaboliteText("A", "2.5", -1, 1), 2.5, 0, 1, {compartmentWarning}},
      {MetaboliteText("A", "2.5", 2, 1), 2.5, 0, 1, {compartmentWarning}},
      {MetaboliteText("A", "2.5", 0, 8), 2.5, 0, 1, {typeWarning}},
      {MetaboliteText("A", "-1", 0, 7), -1, 0, 7, {}},
      {MetaboliteText("A", "-1", 0, 9), fallback, 0, 1, {typeWarning, concentrationWarning}},
      {MetaboliteText("A", "nan", 0, 2), fallback, 0, 2, {concentrationWarning}},
      {MetaboliteText("A", "-0.5", 5, -1), fallback, 0, 1, {compartmentWarning, typeWarning, concentrationWarning}},
  };
  // A correction is no failure: each read must return 0 and report what it changed, in the order
  // compartment, type, concentration.
  for (const Case& c : cases) {
    sink.messages.clear();
    ASSERT_EQ(Read(Header(1, 0, 0, 2) + "TotalUDKinetics=0\n" + c.record + CompartmentText("1") + CompartmentText("2") +
                   Ending),
              0)
        << c.record;
    const Metabolite& read = model.metabolites[0];
    EXPECT_EQ(read.concentration, c.concentration) << c.record;
    EXPECT_EQ(read.compartment, c.compartment) << c.record;
    EXPECT_EQ(static_cast<int>(read.type), c.type) << c.record;
    EXPECT_EQ(sink.Texts(), c.warnings) << c.record;
    for (const auto& message : sink.messages) EXPECT_EQ(message.severity, Severity::Warning);
  }

  // nan compares false with every number, so a plain "volume <= 0" would let it through; the case
  // makes sure it is replaced too.
  for (const char* volume : {"0", "-2", "nan"}) {
    sink.messages.clear();
    ASSERT_EQ(Read(Header(0, 0, 0, 1) + "TotalUDKinetics=0\n" + CompartmentText(volume) + Ending), 0);
    EXPECT_EQ(model.compartments[0].volume, 1.0) << volume;
    EXPECT_EQ(sink.Texts(),
              std::vector<std::string>{
                  "Warning: the file specifies a negative or null volume for compartment cell.\nReset to unity."});
  }
}

TEST_F(ModelSectionTest, StepsAreRefusedWithAMessageNamingThem) {
  const std::string prefix = "Error: the file specifies ";
  struct Case {
    std::string step;
    std::string message;
  };
  // Positions in the messages count from 0, so Subs1 is "substrate 1". Both bad product cases
  // announce a modifier but have no Modf line: the product has to be refused before the modifier
  // is looked for, or a different failure would be reported.
  const Case cases[] = {
      {StepText("No such type", 0, ""),
       "Error: the file specifies a kinetic type that does not exist in the database\nLoad aborted."},
      {StepText(MassAction, -1, ""), prefix + "a negative number of substrates for R1.\nLoad aborted."},
      {StepText(MassAction, 2, "Subs0=0\nSubs1=-1\n"),
       prefix + "a negative number for substrate 1 of R1.\nLoad aborted."},
      {StepText(MassAction, 1, "Subs0=2\n"),
       prefix + "a non-existing metabolite for substrate 0 of R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=-2\nModifiers=0\nConstants=0\n",
       prefix + "a negative number of products for R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=0\nModifiers=-1\nConstants=0\n",
       prefix + "a negative number of modifiers for R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=0\nModifiers=0\nConstants=-1\n",
       prefix + "a negative number of constants for R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=1\nModifiers=1\nConstants=0\nProd0=-4\n",
       prefix + "a negative number for product 0 of R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=1\nModifiers=1\nConstants=0\nProd0=1\nModf0=-1\n",
       prefix + "a negative number for modifier 0 of R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=1\nModifiers=1\nConstants=0\nProd0=2\n",
       prefix + "a non-existing metabolite for product 0 of R1.\nLoad aborted."},
      {"Step=R1\nEquation=\nKineticType=" + MassAction +
           "\nFlux=0\nReversible=1\nSubstrates=0\nProducts=1\nModifiers=1\nConstants=0\nProd0=1\nModf0=9\n",
       prefix + "a non-existing metabolite for modifier 0 of R1.\nLoad aborted."},
  };
  for (const Case& c : cases) {
    sink.messages.clear();
    // Two metabolites make 0 and 1 the valid indices and 2 the first that does not exist.
    // Everything but the step is valid, so the step alone causes the refusal.
    const std::string text = Header(2, 1, 0, 1) + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) +
                             MetaboliteText("B", "1", 0, 1) + c.step + CompartmentText("1") + Ending;
    EXPECT_NE(Read(text), 0) << c.step;
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{c.message}) << c.step;
    // The text begins with "Error", yet the severity is Warning. The use of at() makes an empty
    // list fail with an exception instead of undefined behaviour.
    EXPECT_EQ(sink.messages.at(0).severity, Severity::Warning);
  }
}

TEST_F(ModelSectionTest, StepFieldsAreReadInTheirOrder) {
  // The digits in the keys are wrong on purpose, because position alone decides: the two Subs9
  // lines fill substrates 0 and 1 with 1 and 0, and Param7 becomes parameter 1.
  const std::string text = Header(2, 1, 0, 1) + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) +
                           MetaboliteText("B", "1", 0, 1) + "Step=R1\nEquation=A = B\nKineticType=" + MassAction +
                           "\nFlux=3\nReversible=0\nSubstrates=2\nProducts=1\nModifiers=1\nConstants=2\n"
                           "Subs9=1\nSubs9=0\nProd0=1\nModf0=0\nParam0=0.25\nParam7=-4\n" +
                           CompartmentText("1") + Ending;
  ASSERT_EQ(Read(text), 0);
  const Step& step = model.steps[0];
  EXPECT_EQ(step.kineticType, Types().Lookup(MassAction));
  EXPECT_EQ(step.reversible, 0);
  EXPECT_EQ(step.substrates, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(step.products, (std::vector<int32_t>{1}));
  EXPECT_EQ(step.modifiers, (std::vector<int32_t>{0}));
  EXPECT_EQ(step.parameters, (std::vector<double>{0.25, -4}));
  // The section says nothing about scatter, so each parameter read must get this default along
  // with its value.
  EXPECT_EQ(step.parameterScatter[1], (Scatter{ScatterDistribution::Exact, 10.0}));
}

// An extended or imported model stores no equations: the writer composes
// them from the names, and a file read back holds that text.
TEST_F(ModelSectionTest, EquationsThatFollowTheNamesAreComposedAsTheyAreWritten) {
  model.Reset(2, 2, 0, 0, 1, "Composed");
  model.metabolites[0].name = "A";
  model.metabolites[1].name = "B";
  const int16_t reversible[] = {1, 0};
  for (int s = 0; s < 2; ++s) {
    Step& step = model.steps[s];
    step.Setup(Types(), "R" + std::to_string(s), MassAction, 2, 1, 0, reversible[s]);
    // Step 0 becomes A + B = A and step 1 B + B -> A. A repeated metabolite is written out twice,
    // not as a factor, and the arrow depends on the reversible flag.
    step.substrates[0] = s;
    step.substrates[1] = 1;
    step.products[0] = 0;
  }
  // Wrong texts on purpose: while equationsFromNames is set, the writer must not use them.
  model.equations.assign(2, CompactString("stale"));
  model.equationsFromNames = true;
  const std::string written = Written();
  EXPECT_NE(written.find("Step=R0\nEquation=A + B = A\n"), std::string::npos);
  EXPECT_NE(written.find("Step=R1\nEquation=B + B -> A\n"), std::string::npos);
  EXPECT_EQ(written.find("stale"), std::string::npos);

  model = Model();
  ASSERT_EQ(Read(written), 0);
  // Reading keeps the equation as stored text, so the names no longer determine it from here on.
  EXPECT_FALSE(model.equationsFromNames);
  EXPECT_EQ(model.equations[1], "B + B -> A");
}

// The model keeps no flux, but the line must still hold a number.
TEST_F(ModelSectionTest, StepWhoseFluxIsNoNumberIsRefused) {
  const std::string text = Header(2, 1, 0, 1) + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) +
                           MetaboliteText("B", "1", 0, 1) + "Step=R1\nEquation=A = B\nKineticType=" + MassAction +
                           "\nFlux=fast\nReversible=0\nSubstrates=0\nProducts=0\nModifiers=0\nConstants=0\n" +
                           CompartmentText("1") + Ending;
  EXPECT_NE(Read(text), 0);
}

TEST_F(ModelSectionTest, UserDefinedTypesAndNameClashes) {
  const std::string clash =
      "The file defines a user-defined kinetic type that has the same name as one other type in the database. This "
      "file cannot be loaded.";
  // The count is passed separately and has to match the number of type records, or the reader
  // takes the compartment for a type or a type for the compartment.
  const auto fileWith = [](const std::string& types, int count) {
    return Header(0, 0, 0, 1) + "TotalUDKinetics=" + std::to_string(count) + "\n" + types + CompartmentText("1") +
           Ending;
  };
  const std::size_t builtIn = Types().Size();
  ASSERT_EQ(Read(fileWith(UserTypeText("Mine"), 1)), 0);
  ASSERT_EQ(Types().Size(), builtIn + 1);
  // Kept to compare addresses later: reading the type again must leave this very object in place,
  // since steps refer to it by pointer.
  const KineticType* stored = Types().Lookup("Mine");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->userDefined, 1);
  // A type from a file has no compiled rate of its own; it is evaluated through its formula.
  EXPECT_EQ(stored->rate, &UserFormulaRate);
  EXPECT_EQ(stored->parameterNames, std::vector<std::string>{"k"});

  // The same name and formula text again: the stored type serves.
  ASSERT_EQ(Read(fileWith(UserTypeText("Mine") + UserTypeText("Mine"), 2)), 0);
  EXPECT_EQ(Types().Size(), builtIn + 1);
  EXPECT_EQ(Types().Lookup("Mine"), stored);
  EXPECT_TRUE(sink.messages.empty());

  // The first record has the same nodes as the stored "Mine" and differs only in its description,
  // so it is the description that decides whether two types are equal. The second takes the name
  // of a built-in type.
  for (const std::string& type : {UserTypeText("Mine", "k*S*1"), UserTypeText(MassAction)}) {
    sink.messages.clear();
    EXPECT_EQ(Read(fileWith(type, 1)), 7);
    // 8 is the length of "UDKType=", so this cuts the name out of the record's first line.
    const std::string name = type.substr(8, type.find('\n') - 8);
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{clash, "Suggestion: Delete the kinetic type '" + name +
                                                                 "' from the database before loading this file."}));
    EXPECT_EQ(sink.messages[0].severity, Severity::Warning);
    EXPECT_EQ(sink.messages[1].severity, Severity::Note);
  }
  // The refused records have left nothing behind in the database.
  EXPECT_EQ(Types().Size(), builtIn + 1);
}

TEST_F(ModelSectionTest, RefusedKineticTypeRecords) {
  struct Case {
    std::string type;
    std::string message;
  };
  // "Other" is not in the database, so these refusals can't come from a name clash.
  std::string notUserDefined = UserTypeText("Other");
  // 14 is the length of the text replaced.
  notUserDefined.replace(notUserDefined.find("User-defined=1"), 14, "User-defined=0");
  const Case cases[] = {
      {notUserDefined, ""},
      {UserTypeText("Other", "d", -1, 0),
       "Error: the file specifies a negative number of modifiers for the kinetic type Other.\nLoad aborted."},
      {UserTypeText("Other", "d", 0, -1),
       "Error: the file specifies a negative number of constants for the kinetic type Other.\nLoad aborted."},
  };
  const std::size_t before = Types().Size();
  for (const Case& c : cases) {
    sink.messages.clear();
    EXPECT_NE(Read(Header(0, 0, 0, 1) + "TotalUDKinetics=1\n" + c.type + CompartmentText("1") + Ending), 0);
    const auto expected = c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(sink.Texts(), expected);
  }
  EXPECT_EQ(Types().Size(), before);
}

TEST_F(ModelSectionTest, Comments) {
  struct Case {
    std::string ending;
    ReadResult result;
    std::string comments;
  };
  // The first line is skipped whatever it says. The lines up to EndComments are joined with CR LF,
  // without a line end after the last: two empty lines give "\r\n", while one empty line or none
  // gives an empty comment. EndComments may be followed by a carriage return but by no other text.
  const Case cases[] = {
      {"Comments\n\nEndComments\n", 0, ""},      {"Heading not compared\na\r\nb\nEndComments\n", 0, "a\r\nb"},
      {"Comments\nEndComments\n", 0, ""},        {"Comments\n\n\nEndComments\r\n", 0, "\r\n"},
      {"Comments\nEndComments extra\n", 12, ""}, {"Comments\nno end", 11, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Header(0, 0, 0, 1) + "TotalUDKinetics=0\n" + CompartmentText("1") + c.ending), c.result) << c.ending;
    // What a failed read leaves in the comments is not laid down.
    if (c.result == 0) {
      EXPECT_EQ(model.comments, c.comments) << c.ending;
    }
  }
}

TEST_F(ModelSectionTest, OldLayoutSkipsOneLinePerMetaboliteAndOneMore) {
  // One metabolite means 1 + 1 = 2 lines to skip between the counts and the kinetic types.
  const std::string skipped = "anything\nat all\n";
  const std::string text = Header(1, 0, 0, 1) + skipped + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) +
                           CompartmentText("1") + Ending;
  ASSERT_EQ(Read(text, true), 0);
  EXPECT_EQ(model.metabolites[0].name, "A");
  EXPECT_EQ(Read(text, false), 6);
  EXPECT_EQ(sink.Texts().back(), "Failed to read one or more fields at line 6");
}

// Counts that the rest of the text cannot hold fail where reading record by
// record runs out of lines, without allocating for the count first.
TEST_F(ModelSectionTest, HugeCountsFailQuicklyWhereTheTextEnds) {
  struct Case {
    std::string text;
    ReadResult result;
    std::string message;
  };
  const std::string small = MetaboliteText("A", "1", 0, 1) + CompartmentText("1") + Ending;
  const Case cases[] = {
      {Header(2000000000, 0, 0, 1) + "TotalUDKinetics=0\n" + small, 12, "Failed to read one or more fields at line 12"},
      {Header(1, 2000000000, 0, 1) + "TotalUDKinetics=0\n" + small, 13, ""},
      {Header(0, 0, 0, 2000000000) + "TotalUDKinetics=0\n" + small, 8, "Failed to read one or more fields at line 8"},
      {Header(0, 0, 0, 1) + "TotalUDKinetics=2000000000\n" + small, 8, "Failed to read one or more fields at line 8"},
      {Header(1, 0, 0, 1) + "TotalUDKinetics=1\n" + UserTypeText("Big", "d", 2000000000, 0) + small, 31, ""},
      {Header(2, 1, 0, 1) + "TotalUDKinetics=0\n" + MetaboliteText("A", "1", 0, 1) + MetaboliteText("B", "1", 0, 1) +
           StepText(MassAction, 2000000000, "") + small,
       24, "Failed to read one or more fields at line 24"},
  };
  for (const Case& c : cases) {
    sink.messages.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(c.text), c.result) << c.text;
    // A generous limit: reading a few dozen lines takes far less, while filling two billion
    // records would not fit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // An empty message here means that the messages are not checked, not that there are none.
    if (!c.message.empty()) {
      EXPECT_EQ(sink.Texts().back(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace plexa
