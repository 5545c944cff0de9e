/*
 * Checks that a model document is parsed, loaded, saved and reset as a whole, across file versions
 * and through failures. Most tests load one example file, write it in the newest layout, edit that
 * text with FileText into an older or broken one, and parse the result into a fresh document. The
 * documents of a test report to one message sink, so a test that compares messages several times
 * clears it in between. Tests that need files put them in a temporary folder of their own.
 */
#include "modelfile/model_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/user_formula.h"
#include "modelfile/output_buffer.h"
#include "support/kinetic_types_fixture.h"
#include "support/recording_message_sink.h"
#include "support/temporary_folder.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives empty text, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Written(const ModelDocument& document) {
  OutputBuffer out;
  document.Write(out);
  // Copies the contents, because the buffer they live in ends with this function.
  return std::string(out.Contents());
}

// Text edits that turn a file of the newest layout into one of an older
// version.
class FileText {
 public:
  explicit FileText(std::string text) : text_(std::move(text)) {}

  // A missing key is recorded as a failure but does not stop the test, so the first failure
  // reported is the one to look at.
  std::size_t Find(const std::string& key, std::size_t from = 0) const {
    const std::size_t at = text_.find(key, from);
    EXPECT_NE(at, std::string::npos) << key;
    return at;
  }
  // The start of the line after the one that holds this position; there must be an LF at or behind
  // it.
  std::size_t LineEnd(std::size_t at) const { return text_.find('\n', at) + 1; }

  // Removes every line that starts with key.
  FileText& RemoveLines(const std::string& key) {
    // The LF in front of the key ties the match to the start of a line. It stays in the text and
    // the search resumes from it, so neighbouring lines with the same key go too. The first line
    // of the text has no LF before it and is not matched.
    for (std::size_t at = text_.find("\n" + key); at != std::string::npos; at = text_.find("\n" + key, at)) {
      text_.erase(at + 1, LineEnd(at + 1) - (at + 1));
    }
    return *this;
  }
  // The position must be the start of a line, else the front part of that line stays and joins the
  // next one kept.
  FileText& RemoveLinesFrom(std::size_t at, int count) {
    std::size_t end = at;
    for (int i = 0; i < count; ++i) end = LineEnd(end);
    text_.erase(at, end - at);
    return *this;
  }
  FileText& InsertAfterLine(const std::string& key, const std::string& lines) {
    // The key is looked up anywhere in the text, not just at line starts, and the first match
    // counts.
    text_.insert(LineEnd(Find(key)), lines);
    return *this;
  }
  // Cuts the text at the line that starts with key and puts tail there.
  FileText& CutAt(const std::string& key, const std::string& tail) {
    // Keeps the LF before the key, so the tail begins on a line of its own.
    text_.resize(Find("\n" + key) + 1);
    text_ += tail;
    return *this;
  }
  FileText& ReplaceLine(const std::string& key, const std::string& line) {
    // The first line has no LF before it, so a key such as Version= is tried at position 0 before
    // the search for a line start.
    const std::size_t at = text_.rfind(key, 0) == 0 ? 0 : Find("\n" + key) + 1;
    // The length leaves out the line's LF, so the replacement comes without one.
    text_.replace(at, LineEnd(at) - 1 - at, line);
    return *this;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The layout a file of this version has, made from a newest-layout text
// whose fields that older versions lack are all at their defaults.
std::string Downgrade(const std::string& newest, int32_t version, int32_t metaboliteCount) {
  FileText text(newest);
  // 321301 becomes 3.21301 and 303103 becomes 3.3103, without a leading zero; the reader must turn
  // both back into the same numbers.
  text.ReplaceLine("Version=", "Version=" + std::to_string(version / 100000) + "." +
                                   std::to_string(version % 100000));
  if (version < 321107) text.RemoveLines("OutputTimeZero=");
  // The old model section has 1 + TotalMetabolites lines that are skipped.
  if (version <= 321107) text.InsertAfterLine("TotalCompartments=", std::string(1 + metaboliteCount, '\n'));
  if (version < 303104) text.RemoveLines("TimeElasticities=");
  if (version < 311105) text.RemoveLines("AdjConcentrations=");
  if (version < 311103) {
    text.RemoveLines("FitSeparator=").RemoveLines("FitLines=");
    text.CutAt("FitXItems=", "");
  }
  if (version < 311102) text.RemoveLines("SetModel=");
  if (version <= 310107) {
    // Optimisation parameters name their target by a plain item, without
    // the scan range.
    const std::size_t optimisation = text.Find("\nOptimisation\n");
    // The search starts at the Optimisation heading so that it skips lines of the same name in
    // earlier sections. It edits one parameter, which is what the rich document has. This has to
    // run before the cuts below, which remove the heading for the oldest versions.
    const std::size_t range = text.Find("\nMin=", text.Find("\nIsParameter=", optimisation));
    text.RemoveLinesFrom(range + 1, 6);
  }
  // The tail line also shows that the reader stops after the last section its version has.
  if (version < 310203) text.CutAt("Fitting", "Anything after the last section is ignored\n");
  if (version < 310104) text.CutAt("Optimisation", "Anything after the last section is ignored\n");
  return text.Text();
}

class ModelDocumentTest : public testing::BuiltInTypesTest {
 protected:
  // Adds the final LF that the line functions expect. The result is 0 for success, else the line
  // where reading stopped.
  ReadResult Parse(ModelDocument& document, std::string text) {
    text.push_back('\n');
    return document.ParseText(text.c_str()).line();
  }

  // A document with something in every section, whose fields that older
  // layouts lack hold their defaults.
  void LoadRichDocument(ModelDocument& document) {
    // Load gives 1 for success, the reverse of Parse. A failed assertion leaves this helper but
    // not the test that called it.
    ASSERT_EQ(document.Load(PLEXA_SOURCE_DIR "/examples/feedback_loop.zym"), 1);
    // Layouts before 3.11103 have no FitSeparator line, so another value would be lost in them and
    // the text written back would differ from the newest one.
    document.tasks.fitSeparator = ' ';
  }

  testing::RecordingMessageSink& messages_ = Messages();
};

TEST_F(ModelDocumentTest, ReadsEveryVersionLayout) {
  ModelDocument rich(Context());
  LoadRichDocument(rich);
  const std::string newest = Written(rich);
  // The edits in Downgrade start from this layout, so a new file version has to be worked into
  // them and into the cases below.
  ASSERT_EQ(newest.rfind("Version=3.21301\n", 0), 0u);

  struct Case {
    int32_t version;
    bool hasOptimisation;
    bool hasFitting;
  };
  // Many neighbours sit on both sides of a layout change: 310203 still has the Fitting section and
  // 310202 does not, 310104 still has Optimisation and 310103 does not.
  const Case cases[] = {
      {321301, true, true},  {321107, true, true},  {321106, true, true},  {311105, true, true},
      {311104, true, true},  {311103, true, true},  {311102, true, true},  {311101, true, true},
      {310203, true, true},  {310202, true, false}, {310107, true, false}, {310104, true, false},
      {310103, false, false}, {303104, false, false}, {303103, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ModelDocument document(Context());
    ASSERT_EQ(Parse(document, Downgrade(newest, c.version, rich.model.metaboliteCount)), 0)
        << ::testing::PrintToString(messages_.Texts());
    EXPECT_EQ(document.fileVersion, c.version);
    EXPECT_EQ(document.model.metaboliteCount, rich.model.metaboliteCount);
    EXPECT_EQ(document.tasks.scanPointCount, 40);
    EXPECT_EQ(document.tasks.parameterLinks.size(), 1u);
    ASSERT_EQ(document.tasks.optParameters.size(), c.hasOptimisation ? 1u : 0u);
    if (c.hasOptimisation) {
      // The target must come out the same whether its range lines were in the file or, up to
      // 3.10107, cut from it.
      const FitParameter& parameter = document.tasks.optParameters[0];
      EXPECT_EQ(parameter.target.item.title, "SUPPLY.Ki");
      EXPECT_EQ(parameter.rangeText, "0.01 <= SUPPLY.Ki <= 100");
      EXPECT_EQ(document.tasks.sign, -1.0);
    }
    EXPECT_EQ(document.tasks.fitEnabled, false);
    // Whatever the layout read, the document writes the newest one; for the
    // layouts that hold every section it is the text it came from.
    if (c.hasFitting) {
      EXPECT_EQ(Written(document), newest);
    }
    // The message is indexed when the expectation fails, so an empty list is not accessed.
    EXPECT_TRUE(messages_.messages.empty()) << messages_.messages[0].text;
  }
}

TEST_F(ModelDocumentTest, NewerFilesWarnOnceAndRead) {
  ModelDocument document(Context());
  LoadRichDocument(document);
  std::string text = Written(document);
  // Version=3.21301 has 15 characters; the new number is one above the newest layout.
  text.replace(0, 15, "Version=3.21302");
  ASSERT_EQ(Parse(document, text), 0);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text,
            "WARNING:\nThis file was written with a newer version of ZYMRA.\nThis read operation may fail.");
  EXPECT_EQ(messages_.messages[0].severity, Severity::Note);
}

// Which messages a failed parse shows depends on where it failed: the
// document's own lines name their line, a record only shows its own.
TEST_F(ModelDocumentTest, FailureProtocol) {
  ModelDocument rich(Context());
  LoadRichDocument(rich);
  const std::string newest = Written(rich);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
  };
  // The 1-based number of the line that starts with key.
  auto lineOf = [](const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key);
    // Counts the LFs up to and including the one before the key, then adds one: a key on the third
    // line has two LFs before it, which gives 3.
    return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n') + 1;
  };
  // These numbers are worked out from the text, while the 28 and 38 below are fixed and move when
  // a line is added above them in the layout.
  const std::string itemsLine = std::to_string(lineOf(newest, "Items=2"));
  const std::string densityLine = std::to_string(lineOf(newest, "Density=10"));
  const std::string enabledLine = std::to_string(lineOf(newest, "Fitting") + 1);
  // Two cases differ from the usual pair of messages: a list size that does not fit names its line
  // without a message about fields, and a line that lost its equals sign fails silently.
  const Case cases[] = {
      {"no version line", newest.substr(newest.find('\n') + 1),
       {"Failed to read one or more fields at line 1", "Error in line 1"}},
      {"settings line", FileText(newest).ReplaceLine("NewtonLimit=", "NewtonLimit=many").Text(),
       {"Failed to read one or more fields at line 28", "Error in line 28"}},
      {"model section", FileText(newest).ReplaceLine("TotalCompartments=", "TotalCompartments=0").Text(),
       {"This file could not be loaded because it specifies an invalid number of compartments.",
        "Error in line 38"}},
      {"list size", FileText(newest).ReplaceLine("Items=2", "Items=5").Text(), {"Error in line " + itemsLine}},
      {"record", FileText(newest).ReplaceLine("Density=10", "Density=ten").Text(),
       {"Failed to read one or more fields at line " + densityLine}},
      {"method line", FileText(newest).ReplaceLine("Method=Levenberg", "Method").Text(), {}},
      // The text ends with its LF, and the buffer adds one: an empty line
      // stands where the Fitting heading was, and its Enabled line is missing.
      {"end of text", newest.substr(0, newest.find("Fitting\n")),
       {"Unexpected end of file at line " + enabledLine, "Error in line " + enabledLine}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink outlives the document of a case, so the messages of the case before would be
    // compared again.
    messages_.messages.clear();
    ModelDocument document(Context());
    EXPECT_NE(Parse(document, c.text), 0);
    EXPECT_EQ(messages_.Texts(), c.messages);
  }
}

TEST_F(ModelDocumentTest, FailedLoadLeavesTheDocumentReset) {
  const testing::TemporaryFolder folder("plexa-document-");
  ModelDocument document(Context());
  LoadRichDocument(document);
  // The first 2000 characters end inside the document, so the load fails after it has already
  // filled part of the model.
  std::ofstream(folder / "broken.zym") << Written(document).substr(0, 2000);

  EXPECT_EQ(document.Load((folder / "broken.zym").string()), 0);
  EXPECT_EQ(document.model.metaboliteCount, 0);
  // A reset model is not empty: it keeps one compartment.
  EXPECT_EQ(document.model.compartmentCount, 1);
  EXPECT_TRUE(document.tasks.timeCourseItems.empty());
  EXPECT_EQ(document.path, "");

  messages_.messages.clear();
  // A missing file fails through the result alone, without a message.
  EXPECT_EQ(document.Load((folder / "missing.zym").string()), 0);
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(document.model.stepCount, 0);
}

// The user-defined types a file stores go again when its load fails after
// them: else a corrected file that defines them differently would be
// refused for a clash with what the failed one left.
TEST_F(ModelDocumentTest, AFailedLoadTakesBackTheTypesItStored) {
  // Puts one user-defined type into the text of an empty document. The token list is the same for
  // each description, so two texts made here differ in the Description line alone.
  const auto withType = [this](const std::string& description) {
    std::string text = Written(ModelDocument(Context()));
    const std::string none = "TotalUDKinetics=0\n";
    text.replace(text.find(none), none.size(),
                 "TotalUDKinetics=1\nUDKType=Mine\nUser-defined=1\nReversible=0\nSubstrates=1\nProducts=1\n"
                 "Modifiers=0\nConstants=1\nConstant0=k\nFunctionName=Mine\nDescription=" +
                     description +
                     "\nNodes=4\nNode=37,64\nNode=107,64\nIndex=0\nName=k\nNode=79,42\nNode=115,64\nIndex=0\n"
                     "Name=S\n");
    return text;
  };
  const testing::TemporaryFolder folder("plexa-document-");
  // The broken file ends 20 characters after the start of EndComments. That word and its LF take
  // 12, so 8 characters of the next block remain.
  const std::string first = withType("k*S");
  // Cut inside the plot block, after the model section stored the type.
  std::ofstream(folder / "broken.zym", std::ios::binary) << first.substr(0, first.find("EndComments\n") + 20);
  std::ofstream(folder / "fixed.zym", std::ios::binary) << withType("k*S*1");
  // Taken before the first load, so an equal size afterwards means the stored type was removed
  // again.
  const std::size_t builtIn = Types().Size();

  ModelDocument document(Context());
  EXPECT_FALSE(document.LoadFile((folder / "broken.zym").string()));
  EXPECT_EQ(Types().Size(), builtIn);
  const Status fixed = document.LoadFile((folder / "fixed.zym").string());
  ASSERT_TRUE(fixed) << fixed.message();
  ASSERT_NE(Types().Lookup("Mine"), nullptr);
  // The description tells which file the type came from: the broken one had k*S.
  EXPECT_EQ(Types().Lookup("Mine")->formula->description, "k*S*1");
}

// A load gives back the lines of a large file as it passes them; it must
// still read, and fail, exactly as the same text parsed in memory: the same
// messages, the same line.
TEST_F(ModelDocumentTest, LargeFilesLoadAsTheirTextParses) {
  const std::string base = ReadFile(PLEXA_SOURCE_DIR "/examples/exchange.zym");
  // The part from Step=R1 to the first compartment is the one step of the example; the added 1
  // skips the LF that the search includes.
  const std::size_t stepStart = base.find("\nStep=R1\n") + 1;
  const std::size_t stepEnd = base.find("\nCompartment=cell\n") + 1;
  const int stepTotal = 100000;  // about 20 MB of steps, many pages to give back
  std::string steps;
  for (int i = 0; i < stepTotal; ++i) steps += base.substr(stepStart, stepEnd - stepStart);
  // The step count has to match the copies, else the intact text would not load.
  const std::string large = FileText(base.substr(0, stepStart) + steps + base.substr(stepEnd))
                                .ReplaceLine("TotalSteps=", "TotalSteps=" + std::to_string(stepTotal))
                                .Text();
  // The faults are put into the last step, so that nearly the whole file has been passed when the
  // read fails.
  const std::size_t lastStep = large.rfind("\nStep=R1\n") + 1;
  const std::string lastSubstrate = "Subs0=0\n";
  const std::size_t lastSubstrateAt = large.find(lastSubstrate, lastStep);
  const struct Case {
    const char* name;
    std::string text;
    bool fails;
  } cases[] = {
      {"intact", large, false},
      {"bad index in the last step",
       large.substr(0, lastSubstrateAt) + "Subs0=7\n" + large.substr(lastSubstrateAt + lastSubstrate.size()), true},
      {"cut in the last step", large.substr(0, lastSubstrateAt + 3), true},
      {"cut after the steps", large.substr(0, large.find("Compartment=cell")), true},
  };

  const testing::TemporaryFolder folder("plexa-large-");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.messages.clear();
    ModelDocument parsed(Context());
    // The parse in memory sets what the load of the same text has to match: result, messages and
    // stopping line.
    const ReadResult stopped = Parse(parsed, c.text);
    EXPECT_EQ(stopped != 0, c.fails);
    const std::vector<std::string> parseMessages = messages_.Texts();

    messages_.messages.clear();
    // The stream is a temporary, so the file is flushed and closed before the load; opening it
    // also truncates the text of the case before.
    std::ofstream(folder / "large.zym", std::ios::binary) << c.text;
    ModelDocument loaded(Context());
    const Status status = loaded.LoadFile((folder / "large.zym").string());
    EXPECT_EQ(status.ok(), stopped == 0);
    EXPECT_EQ(messages_.Texts(), parseMessages);
    if (stopped != 0) {
      EXPECT_EQ(status.message(), "reading stopped at line " + std::to_string(stopped));
      EXPECT_EQ(status.line(), stopped);
      EXPECT_EQ(status.file(), (folder / "large.zym").string());
    } else {
      EXPECT_EQ(Written(loaded), Written(parsed));
    }
  }
}

TEST_F(ModelDocumentTest, SaveWritesTheFileAndNamesItsDirectory) {
  const testing::TemporaryFolder folder("plexa-save-");
  ModelDocument document(Context());
  LoadRichDocument(document);
  const std::string target = (folder / "out.zym").string();
  std::ofstream(target) << "old content";
  ASSERT_EQ(document.Save(target), 1);
  EXPECT_EQ(ReadFile(target), Written(document));
  // After a save the directory ends with a slash, unlike the one that Reset sets.
  EXPECT_EQ(document.directory, folder.path().string() + "/");
  // One entry in the folder means that no temporary file was left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  EXPECT_EQ(document.Save((folder / "no" / "out.zym").string()), 0);
  // The cause and its consequence arrive as one message of two lines.
  EXPECT_EQ(messages_.Texts(),
            (std::vector<std::string>{"The file could not be located.\nThe file could not be saved."}));
}

// The file has no place for rules: a save must neither drop them nor
// touch the target.
TEST_F(ModelDocumentTest, AModelWithRulesIsRefusedByNameAndNothingIsWritten) {
  const testing::TemporaryFolder folder("plexa-save-");
  ModelDocument document(Context());
  LoadRichDocument(document);
  document.model.rules.parameters.push_back({"k", 2, false});
  // The target is a kind and an index into the list of that kind: parameter 0 is k, concentration
  // 0 the first metabolite and volume 0 the first compartment.
  Rule rate{RuleKind::Rate, {SymbolKind::Parameter, 0}, {}};
  rate.math.PushConstant(-1);
  Rule assignment{RuleKind::Assignment, {SymbolKind::Concentration, 0}, {}};
  assignment.math.PushSymbol({SymbolKind::Parameter, 0});
  Rule initial{RuleKind::InitialAssignment, {SymbolKind::Volume, 0}, {}};
  initial.math.PushConstant(3);
  // The refusal lists the rules in this order.
  document.model.rules.rules = {rate, assignment, initial};
  const std::string target = (folder / "out.zym").string();
  std::ofstream(target) << "old content";

  // SaveFile returns the reason in its status and leaves the sink empty, where Save reports to the
  // sink.
  const Status saved = document.SaveFile(target);
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(saved.message(), "the model file cannot express rate rule for k, assignment rule for " +
                                 document.model.metabolites[0].name.str() + ", initial assignment to " +
                                 document.model.compartments[0].name.str() + "; save the model as SBML");
  EXPECT_EQ(saved.file(), target);
  EXPECT_EQ(ReadFile(target), "old content");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(ModelDocumentTest, ResetKeepsTheMethodsAndConstrainedFlags) {
  ModelDocument document(Context());
  LoadRichDocument(document);
  document.Reset();
  EXPECT_EQ(document.tasks.optMethod, "Levenberg-Marquardt");
  EXPECT_TRUE(document.tasks.optConstrained);
  EXPECT_FALSE(document.tasks.optEnabled);
  EXPECT_TRUE(document.tasks.optParameters.empty());
  // Reset replaces the folder of the loaded file with the working directory of the process.
  EXPECT_EQ(document.directory, fs::current_path().string());
}

}  // namespace
}  // namespace plexa
