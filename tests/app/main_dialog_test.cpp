/*
 * Drives a MainDialog with no window: scripted dialogs answer its prompts and questions and record
 * what it tells the user. A typical test opens the exchange example, takes the text of the
 * controls from Written(), edits that copy as a user would type, and hands it to a handler such as
 * ChangeValue, ChooseTopology or Create. The value handlers return the control whose text failed,
 * or an empty result once the values are taken. The checks then look at the document, the panel,
 * the statistics and the recorded messages.
 */
#include "app/main_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/extend_document.h"
#include "app/fake_user_dialogs.h"
#include "app/mobility_dialog.h"
#include "support/kinetic_types_fixture.h"
#include "support/recording_message_sink.h"

namespace plexa {
namespace {

namespace fs = std::filesystem;
using testing::Cancelled;
using testing::Chosen;
using testing::FakeUserDialogs;
using testing::PromptFailed;

// PLEXA_SOURCE_DIR has to be a string literal, because it is joined to the rest of the path by
// literal concatenation at compile time.
const std::string kExchange = PLEXA_SOURCE_DIR "/examples/exchange.zym";

// The example "A <-> B": one compartment, two metabolites, one step with
// the parameters k1 and k2.
class MainDialogTest : public testing::BuiltInTypesTest {
 protected:
  // The process id keeps test processes that run at the same time out of one another's folder. The
  // dialog is a member and so is built before this runs; folder_ has its path only from here on.
  void SetUp() override {
    BuiltInTypesTest::SetUp();
    folder_ = fs::temp_directory_path() / ("plexa-main-dialog-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    BuiltInTypesTest::TearDown();
  }

  // Scripts the file prompt and opens through it. A failing ASSERT here returns from the helper
  // alone, so the calling test goes on and its own checks fail as well.
  void OpenExchange() {
    dialogs_.baseFile = Chosen(kExchange);
    ASSERT_EQ(dialog_.Open(), MainDialog::Opening::Ready);
  }

  // Marks A mobile through the mobility dialog.
  void MarkAMobile() {
    // Plays the user in the mobility dialog. Accept takes a full page of inputs, hidden rows
    // included, so the rates are copied from what is shown and the tick on row 0 is the one
    // change. Accept returns the failing row or nothing, so its negation reports OK when the page
    // was stored.
    dialogs_.mobility = [](MobilityDialog& mobility) {
      MobilityDialog::Inputs inputs;
      for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) inputs[j] = {false, mobility.Rows()[j].rate};
      inputs[0].mobile = true;
      return !mobility.Accept(inputs);
    };
    // The scripted handler stays installed afterwards, so a test that opens the mobility dialog
    // again must set its own.
    dialog_.OpenMobility();
  }

  // The labels in panel order, which is the order of the indexes that SelectEntry takes.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (int64_t i = 0; i < dialog_.Panel().EntryCount(); ++i) labels.push_back(dialog_.Panel().Entry(i).label);
    return labels;
  }

  // Members are initialised in the order of declaration: the context refers to the sink, and the
  // dialog to the context and the scripted dialogs. Moving dialog_ up would hand it references to
  // objects not yet built.
  testing::RecordingMessageSink& messages_ = Messages();
  RunContext context_{messages_};
  FakeUserDialogs dialogs_;
  MainDialog dialog_{context_, dialogs_};
  fs::path folder_;
};

TEST_F(MainDialogTest, OpeningWithAChosenFileShowsTheBaseAndTheStartValues) {
  OpenExchange();
  EXPECT_EQ(dialog_.PathText(), kExchange);
  EXPECT_EQ(dialog_.BaseStatistics(), "2 metabolites, 1 steps, 1 compartments");
  EXPECT_EQ(dialog_.Settings().baseFileName, "exchange.zym");
  EXPECT_EQ(dialog_.Topology(), UnitTopology::Grid);
  const MainDialogInput shown = dialog_.Written();
  // The sizes of the soup and the grid both start at two units, but the topology chosen at the
  // start is the grid, 1 x 2.
  EXPECT_EQ(shown.soupUnits, "2");
  EXPECT_EQ(shown.gridRows, "1");
  EXPECT_EQ(shown.gridColumns, "2");
  EXPECT_EQ(shown.amplitude, "10");
  // 1 x 2 = 2 units. With one reaction in each and no mobile metabolite there are no links, so the
  // extended model has 2 * 1 = 2 steps.
  EXPECT_EQ(dialog_.Statistics().units, "2 units");
  EXPECT_EQ(dialog_.Statistics().steps, "2 steps");
  EXPECT_EQ(dialog_.Panel().Selected(), 0);
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(MainDialogTest, OpeningOutcomesOfTheFilePrompt) {
  // Both outcomes end the run, but a cancelled prompt does so silently while a failed one is
  // reported first.
  const struct {
    FilePromptResult prompt;
    MainDialog::Opening opening;
    std::vector<std::string> messages;
  } cases[] = {
      {Cancelled(), MainDialog::Opening::Ended, {}},
      {PromptFailed(), MainDialog::Opening::Ended, {"Error opening file. The program must terminate!"}},
  };
  for (const auto& c : cases) {
    // Fresh dialogs for each case, so that the messages of one do not show up in the next.
    FakeUserDialogs dialogs;
    dialogs.baseFile = c.prompt;
    MainDialog dialog(context_, dialogs);
    EXPECT_EQ(dialog.Open(), c.opening);
    EXPECT_EQ(dialogs.MessageTexts(), c.messages);
    EXPECT_TRUE(dialogs.questions.empty()) << "nothing is asked on the way out";
  }
}

// A base that does not load gets one message naming the file, the line and
// the cause, and the prompt comes again; a device or a FIFO is never read
// (one would not end, the other would wait for a writer).
TEST_F(MainDialogTest, ABaseThatDoesNotLoadIsNamedAndThePromptComesAgain) {
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  std::string damaged;
  {
    std::ifstream in(kExchange);
    std::ostringstream text;
    text << in.rdbuf();
    damaged = text.str();
  }
  // Swaps the 18 characters "TotalMetabolites=2" for as many with an x in place of the number. No
  // line is added or removed, so the line number in the expected message is that of the example
  // itself.
  damaged.replace(damaged.find("TotalMetabolites=2"), 18, "TotalMetabolites=x");
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // dialog reads it.
  std::ofstream(folder_ / "damaged.zym") << damaged;
  const std::string fifo = (folder_ / "fifo").string(), bad = (folder_ / "damaged.zym").string();
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/typed.zym", "The base file /nonexistent/typed.zym could not be loaded:\nNo such file or directory."},
      {"/dev/zero", "The base file /dev/zero is not a regular file and cannot be loaded."},
      {fifo, "The base file " + fifo + " is not a regular file and cannot be loaded."},
      {folder_.string(), "The base file " + folder_.string() + " is not a regular file and cannot be loaded."},
      {bad, "The base file " + bad +
                " could not be loaded:\nreading stopped at line 39.\nFailed to read one or more fields at line 39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FakeUserDialogs dialogs;
    dialogs.baseFile = Chosen(c.path);
    // The first prompt yields the bad path and the second the example. Two prompts, one message
    // and a loaded base together show that the failure was reported once and left nothing behind
    // in the dialog.
    dialogs.laterBaseFiles = {Chosen(kExchange)};
    MainDialog dialog(context_, dialogs);
    EXPECT_EQ(dialog.Open(), MainDialog::Opening::Ready);
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(dialogs.basePrompts, 2);
    EXPECT_EQ(dialog.PathText(), kExchange);
    EXPECT_EQ(dialog.BaseStatistics(), "2 metabolites, 1 steps, 1 compartments");
  }
  // A base given as the argument that does not load leads to the prompt;
  // cancelling it ends the run.
  FakeUserDialogs dialogs;
  // This answers the prompt that follows the failed argument. The argument itself does not count
  // as a prompt, hence one prompt; the single message is about the file, as cancelling adds none.
  dialogs.baseFile = Cancelled();
  MainDialog dialog(context_, dialogs);
  EXPECT_EQ(dialog.Open(bad), MainDialog::Opening::Ended);
  EXPECT_EQ(dialogs.basePrompts, 1);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

// No answer is scripted for the file prompt here; the count of 0 shows that the path given to Open
// takes its place.
TEST_F(MainDialogTest, AnArgumentIsOpenedWithoutAPrompt) {
  EXPECT_EQ(dialog_.Open(kExchange), MainDialog::Opening::Ready);
  EXPECT_EQ(dialogs_.basePrompts, 0);
  EXPECT_EQ(dialog_.BaseStatistics(), "2 metabolites, 1 steps, 1 compartments");
}

// Both separators count on every platform, also mixed in one path, where the later one decides. A
// name without a separator comes back whole.
TEST(BaseFileNameTest, TakesThePartAfterTheLastSlashOrBackslash) {
  EXPECT_EQ(BaseFileName("/home/me/models/a.zym"), "a.zym");
  EXPECT_EQ(BaseFileName("C:\\models\\b.zym"), "b.zym");
  EXPECT_EQ(BaseFileName("mixed/dir\\c.zym"), "c.zym");
  EXPECT_EQ(BaseFileName("plain.zym"), "plain.zym");
}

TEST_F(MainDialogTest, AFailingEditIsReportedAndNothingIsRead) {
  OpenExchange();
  const struct {
    // A pointer to member picks the edit that a case spoils, so one loop covers all the fields.
    std::string MainDialogInput::*edit;
    const char* text;
    DialogControl control;
    const char* message;
  } cases[] = {
      {&MainDialogInput::soupUnits, "0", DialogControl::SoupUnits, "Please enter an integer between 1 and 16385."},
      {&MainDialogInput::soupUnits, "16386", DialogControl::SoupUnits, "Please enter an integer between 1 and 16385."},
      {&MainDialogInput::gridRows, "1025", DialogControl::GridRows, "Please enter an integer between 1 and 1024."},
      {&MainDialogInput::gridColumns, "", DialogControl::GridColumns, "Please enter a number."},
      {&MainDialogInput::amplitude, "-1", DialogControl::Amplitude, "Please enter a number between 0 and 1e300."},
      {&MainDialogInput::amplitude, "wide", DialogControl::Amplitude, "Please enter a number."},
      {&MainDialogInput::gridInSoupRows, "1025", DialogControl::GridInSoupRows,
       "Please enter an integer between 1 and 1024."},
      {&MainDialogInput::gridInSoupColumns, "x", DialogControl::GridInSoupColumns, "Please enter a number."},
  };
  for (const auto& c : cases) {
    // The cases share one dialog, so its recorded messages are cleared before each. The settings
    // need no reset because a refused input leaves them as they were.
    dialogs_.messages.clear();
    MainDialogInput input = dialog_.Written();
    // A valid change placed ahead of the spoiled field. If values were stored as they are read, 7
    // would reach the settings before a later edit failed; the check for 2 below catches that. In
    // the soup cases the next line overwrites it.
    input.soupUnits = "7";
    input.*c.edit = c.text;
    // Both handlers read the same input and each reports the failure once, hence two equal
    // messages. The refused soup choice also leaves the grid chosen.
    EXPECT_EQ(dialog_.ChooseTopology(UnitTopology::Soup, input), c.control) << c.text;
    EXPECT_EQ(dialog_.ChangeValue(input), c.control) << c.text;
    EXPECT_EQ(dialogs_.MessageTexts(), std::vector<std::string>(2, c.message)) << c.text;
    EXPECT_EQ(dialog_.Topology(), UnitTopology::Grid);
    EXPECT_EQ(dialog_.Settings().soupUnits, 2u) << "values before the failing edit are not taken either";
    EXPECT_EQ(dialog_.Statistics().units, "2 units");
  }
}

TEST_F(MainDialogTest, ReadingStopsAtTheFirstFailureInReadingOrder) {
  OpenExchange();
  // Three edits are invalid at once and are corrected one at a time. Each call gets one field
  // further: first the columns (2000 is above 1024), then the amplitude (-5 is below 0), then the
  // rows of the grid in soup (0 is below 1). The three messages show that a call reports just the
  // first failure.
  MainDialogInput input = dialog_.Written();
  input.gridInSoupRows = "0";
  input.amplitude = "-5";
  input.gridColumns = "2000";
  EXPECT_EQ(dialog_.ChangeValue(input), DialogControl::GridColumns);
  input.gridColumns = "3";
  EXPECT_EQ(dialog_.ChangeValue(input), DialogControl::Amplitude);
  input.amplitude = "5";
  EXPECT_EQ(dialog_.ChangeValue(input), DialogControl::GridInSoupRows);
  EXPECT_EQ(dialogs_.messages.size(), 3u);
}

TEST_F(MainDialogTest, StatisticsFollowTopologyAndSizes) {
  OpenExchange();
  // A mobile metabolite is needed for links between units; without one the step counts would show
  // the reactions alone.
  MarkAMobile();
  // Steps are reactions plus links. The grid has 12 units with one reaction each and 17 links, 12
  // + 17 = 29. A soup of 5 has a sixth, external unit: 5 reactions and 5 links to it make 10. The
  // 2 x 3 grid in soup has 6 reactions and 13 links, of which 7 join neighbours and 6 lead to the
  // external unit, 19 in all. Metabolites are 2 per unit, even when the soup shares a single
  // compartment.
  const struct {
    UnitTopology topology;
    const char* soupUnits;
    const char* rows;
    const char* columns;
    bool reactionsInExternal;
    bool singleUnit;
    StatisticsTexts expected;
  } cases[] = {
      // 3 x 4: 12 units, 4*2 + 3*3 = 17 links of the one mobile metabolite.
      {UnitTopology::Grid, "2", "3", "4", false, false,
       {"12 units", "12 compartments", "24 metabolites", "1 mobile metabolites", "29 steps"}},
      // The disabled single-unit box changes nothing for a grid.
      {UnitTopology::Grid, "2", "3", "4", false, true,
       {"12 units", "12 compartments", "24 metabolites", "1 mobile metabolites", "29 steps"}},
      {UnitTopology::Soup, "5", "3", "4", false, true,
       {"6 units", "1 compartments", "12 metabolites", "1 mobile metabolites", "10 steps"}},
      {UnitTopology::Soup, "5", "3", "4", false, false,
       {"6 units", "6 compartments", "12 metabolites", "1 mobile metabolites", "10 steps"}},
      // The external unit's reactions add S = 1 step.
      {UnitTopology::Soup, "5", "3", "4", true, false,
       {"6 units", "6 compartments", "12 metabolites", "1 mobile metabolites", "11 steps"}},
      // A 2 x 3 grid in soup: 7 units, 3*3 + 2*2 = 13 links.
      {UnitTopology::GridInSoup, "5", "3", "4", false, false,
       {"7 units", "7 compartments", "14 metabolites", "1 mobile metabolites", "19 steps"}},
  };
  for (const auto& c : cases) {
    // Starts from the text on display, so the fields a case does not set, such as the amplitude,
    // stay valid and cannot make the call fail.
    MainDialogInput input = dialog_.Written();
    input.soupUnits = c.soupUnits;
    input.gridRows = c.rows;
    input.gridColumns = c.columns;
    input.gridInSoupRows = "2";
    input.gridInSoupColumns = "3";
    input.soupReactionsInExternal = c.reactionsInExternal;
    input.singleUnit = c.singleUnit;
    // An empty result means that the input was read in full. After a refusal the statistics would
    // still be those of the case before, so the test stops here.
    ASSERT_FALSE(dialog_.ChooseTopology(c.topology, input));
    const StatisticsTexts& shown = dialog_.Statistics();
    EXPECT_EQ(shown.units, c.expected.units);
    EXPECT_EQ(shown.compartments, c.expected.compartments);
    EXPECT_EQ(shown.metabolites, c.expected.metabolites);
    EXPECT_EQ(shown.mobileMetabolites, c.expected.mobileMetabolites);
    EXPECT_EQ(shown.steps, c.expected.steps);
  }
}

TEST_F(MainDialogTest, OnlyTheChosenTopologysControlsAreEnabled) {
  OpenExchange();
  // The grid is chosen on opening, so beginning with the soup makes the first pass a real change.
  const UnitTopology all[] = {UnitTopology::Soup, UnitTopology::Grid, UnitTopology::GridInSoup};
  for (UnitTopology chosen : all) {
    ASSERT_FALSE(dialog_.ChooseTopology(chosen, dialog_.Written()));
    for (UnitTopology controls : all) EXPECT_EQ(dialog_.ControlsEnabled(controls), controls == chosen);
  }
}

TEST_F(MainDialogTest, HeterogeneityChangesGoToTheSelectedEntry) {
  OpenExchange();
  MainDialogInput input = dialog_.Written();
  dialog_.SelectEntry(3);  // R1(k1)
  // Applies to the entry selected above. Index 3 comes after the volume and the two
  // concentrations, so it is the first parameter of the only step.
  ASSERT_FALSE(dialog_.ChooseDistribution(ScatterDistribution::Uniform, input));
  EXPECT_EQ(dialog_.Panel().AmplitudeLabel(), "Amplitude");
  input.amplitude = "20";
  // Leaving the field stores the typed 20 with the selected entry. Without this call the text
  // would exist in the input alone and be lost when another entry is selected.
  ASSERT_FALSE(dialog_.LeaveAmplitude(input));
  // The amplitude typed is stored before a click on another entry selects it.
  dialog_.SelectEntry(1);
  // The field now shows the amplitude of [A]i, still at its start value, and not the 20 typed for
  // R1(k1).
  EXPECT_EQ(dialog_.Written().amplitude, "10");
  EXPECT_EQ(dialog_.Document().model.steps[0].parameterScatter[0], (Scatter{ScatterDistribution::Uniform, 20}));

  input = dialog_.Written();
  input.amplitude = "-3";
  EXPECT_EQ(dialog_.LeaveAmplitude(input), DialogControl::Amplitude);
  // An invalid amplitude blocks the choice of a distribution too. Entry 1 is the concentration of
  // the first metabolite, and its scatter keeps both its default distribution and its default
  // amplitude.
  EXPECT_EQ(dialog_.ChooseDistribution(ScatterDistribution::Normal, input), DialogControl::Amplitude);
  EXPECT_EQ(dialog_.Document().model.metabolites[0].concentrationScatter, Scatter{});
}

TEST_F(MainDialogTest, MobilityOkReplacesTheModelAndKeepsTheScatters) {
  OpenExchange();
  // Entry 4 is R1(k2), the second parameter of the step. Its setting has to survive the
  // replacement of the model below.
  dialog_.SelectEntry(4);
  ASSERT_FALSE(dialog_.ChooseDistribution(ScatterDistribution::PosNormal, dialog_.Written()));
  MarkAMobile();
  EXPECT_EQ(dialog_.Document().model.metabolites[0].mobile, 1);
  EXPECT_EQ(dialog_.Statistics().mobileMetabolites, "1 mobile metabolites");
  // Two units with one reaction each, and one link for A between the two neighbours of the 1 x 2
  // grid: 2 + 1 = 3.
  EXPECT_EQ(dialog_.Statistics().steps, "3 steps");
  EXPECT_EQ(Labels(), (std::vector<std::string>{"V(cell)", "[A]i", "[B]i", "R1(k1)", "R1(k2)"}));
  // Compares addresses, not values. The panel holds pointers into the model's records, so it has
  // to be filled again once the model is replaced; an equal value alone would not show that.
  EXPECT_EQ(dialog_.Panel().Entry(4).scatter, &dialog_.Document().model.steps[0].parameterScatter[1])
      << "the entries refer to the new records";
  EXPECT_EQ(dialog_.Panel().Entry(4).scatter->distribution, ScatterDistribution::PosNormal);

  // Ticks every row and stores the page, then leaves by Cancel. Accept writes to the mobility
  // dialog's own copy, so B must stay immobile in the document although the copy had it mobile.
  dialogs_.mobility = [](MobilityDialog& mobility) {
    MobilityDialog::Inputs inputs;
    for (int j = 0; j < MobilityDialog::kRowsPerPage; ++j) inputs[j] = {true, "9"};
    mobility.Accept(inputs);
    return false;  // Cancel
  };
  dialog_.OpenMobility();
  EXPECT_EQ(dialog_.Document().model.metabolites[1].mobile, 0);
  EXPECT_EQ(dialog_.Statistics().mobileMetabolites, "1 mobile metabolites");
}

TEST_F(MainDialogTest, CreateSavesTheExtendedModelWhereTheUserChose) {
  OpenExchange();
  const fs::path output = folder_ / "grid.zym";
  // The answer for the save prompt has to be in place before Create, which builds the model and
  // then asks for the file in the same call.
  dialogs_.outputFile = Chosen(output.string());
  const auto result = dialog_.Create(dialog_.Written());
  EXPECT_EQ(result.outcome, MainDialog::CreateOutcome::Finished);
  // The save prompt starts in the folder of the base file, with a slash at the end.
  EXPECT_EQ(dialogs_.outputStartDirectory, fs::path(kExchange).parent_path().string() + "/");
  std::ifstream written(output);
  std::string version, title;
  std::getline(written, version);
  EXPECT_EQ(version, "Version=3.21301");
  // After Create the document holds the extended model, no longer the base; the suffix in the
  // title marks it.
  EXPECT_EQ(dialog_.Document().model.title, "Reversible conversion of A into B [multi-unit]");
  EXPECT_FALSE(dialogs_.phases.empty()) << "the build reports its phases to the progress display";
  EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(MainDialogTest, AFailedSavePromptEndsTheRunWithoutWriting) {
  OpenExchange();
  dialogs_.outputFile = PromptFailed();
  // The run counts as finished although nothing was saved. The question about leaving without
  // saving belongs to a cancelled prompt, not to a failed one.
  EXPECT_EQ(dialog_.Create(dialog_.Written()).outcome, MainDialog::CreateOutcome::Finished);
  EXPECT_EQ(dialogs_.MessageTexts(), std::vector<std::string>{"Error opening file. The program must terminate!"});
  EXPECT_TRUE(dialogs_.questions.empty());
  EXPECT_TRUE(fs::is_empty(folder_));
}

// A save that fails is no reason to lose the built model and every choice:
// the user learns the file and the cause and chooses again.
TEST_F(MainDialogTest, AFailedSaveNamesTheCauseAndAsksAgain) {
  OpenExchange();
  // The folder "missing" is not created, so opening a file for writing inside it fails with a
  // cause that the message can quote.
  const std::string missing = (folder_ / "missing" / "grid.zym").string();
  dialogs_.outputFile = Chosen(missing);
  dialogs_.laterOutputFiles = {Chosen((folder_ / "grid.zym").string())};
  EXPECT_EQ(dialog_.Create(dialog_.Written()).outcome, MainDialog::CreateOutcome::Finished);
  EXPECT_EQ(dialogs_.MessageTexts(),
            std::vector<std::string>{"The extended model could not be saved to " + missing +
                                     ":\nNo such file or directory.\nChoose another file, or cancel."});
  EXPECT_EQ(dialogs_.outputPrompts, 2);
  EXPECT_TRUE(fs::exists(folder_ / "grid.zym"));

  // Cancelling the second prompt and answering No keeps the window with the
  // model built once.
  FakeUserDialogs dialogs;
  // A dialog of its own, because the one of the fixture already holds an extended model and would
  // add a second suffix to the title.
  MainDialog dialog(context_, dialogs);
  dialogs.baseFile = Chosen(kExchange);
  ASSERT_EQ(dialog.Open(), MainDialog::Opening::Ready);
  dialogs.outputFile = Chosen(missing);
  dialogs.answers = {false};
  EXPECT_EQ(dialog.Create(dialog.Written()).outcome, MainDialog::CreateOutcome::Stayed);
  EXPECT_EQ(dialogs.questions.size(), 1u);
  // A single suffix shows that the model was not built again for the second prompt; extending an
  // extended model appends another one.
  EXPECT_EQ(dialog.Document().model.title, "Reversible conversion of A into B [multi-unit]");
}

// As the command line refuses a build beyond the available memory unless
// forced, Create asks first; No builds nothing.
TEST_F(MainDialogTest, CreateAsksBeforeABuildBeyondTheAvailableMemory) {
  for (const bool insist : {false, true}) {
    SCOPED_TRACE(insist);
    FakeUserDialogs dialogs;
    // The third argument replaces the query for available memory with a fixed 1000000 bytes, which
    // the question shows as 1 MB. The outcome then does not depend on the machine that runs the
    // test.
    MainDialog dialog(context_, dialogs, [] { return std::optional<int64_t>(1000000); });
    dialogs.baseFile = Chosen(kExchange);
    ASSERT_EQ(dialog.Open(), MainDialog::Opening::Ready);
    dialogs.answers = {insist};
    dialogs.outputFile = Chosen((folder_ / "grid.zym").string());
    EXPECT_EQ(dialog.Create(dialog.Written()).outcome,
              insist ? MainDialog::CreateOutcome::Finished : MainDialog::CreateOutcome::Stayed);
    ASSERT_FALSE(dialogs.questions.empty());
    // rfind with position 0 tests for a prefix. The text stops after "16", which leaves the
    // remaining digits and the unit of the estimate open.
    EXPECT_EQ(dialogs.questions[0].text.rfind("The extended model needs about 16", 0), 0u) << dialogs.questions[0].text;
    EXPECT_NE(dialogs.questions[0].text.find("but only 1 MB are available.\nBuild it anyway?"), std::string::npos);
    // No task is started when the user declines, so the refusal comes before the build and not
    // just before the save.
    EXPECT_EQ(dialogs.tasks.empty(), !insist);
    EXPECT_EQ(fs::exists(folder_ / "grid.zym"), insist);
  }
}

TEST_F(MainDialogTest, CancelledSaveThenNoStaysWithTheExtendedModel) {
  OpenExchange();
  dialogs_.outputFile = Cancelled();
  // No to the question about leaving without saving keeps the window open, hence Stayed.
  dialogs_.answers = {false};
  auto result = dialog_.Create(dialog_.Written());
  EXPECT_EQ(result.outcome, MainDialog::CreateOutcome::Stayed);
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(dialogs_.questions[0].text, "Exiting without saving?");
  EXPECT_EQ(dialogs_.questions[0].icon, DialogIcon::Question);
  EXPECT_EQ(Labels().front(), "V(cell_1,1)");
  // The list describes the extended model of two units: 2 volumes, 2 * 2 = 4 concentrations, and 2
  // parameters for the one step of each unit, 10 entries in all.
  EXPECT_EQ(Labels().size(), 2u + 4u + 2u * 2u);

  // The same dialog creates once more, now from the extended model, so the title gains a second
  // suffix. The prompt is still scripted as cancelled; with Yes as the answer the run ends and no
  // file is written.
  dialogs_.answers = {true};
  result = dialog_.Create(dialog_.Written());
  EXPECT_EQ(result.outcome, MainDialog::CreateOutcome::Finished);
  EXPECT_EQ(dialog_.Document().model.title, "Reversible conversion of A into B [multi-unit] [multi-unit]");
  EXPECT_TRUE(fs::is_empty(folder_)) << "nothing is written";
}

TEST_F(MainDialogTest, CreateBuildsNothingWhileAnEditIsInvalid) {
  OpenExchange();
  MainDialogInput input = dialog_.Written();
  input.gridRows = "0";
  const auto result = dialog_.Create(input);
  EXPECT_EQ(result.outcome, MainDialog::CreateOutcome::Stayed);
  // The result names the failing control beside the outcome. The edits are read ahead of the build
  // and the save prompt, so neither of them takes place.
  EXPECT_EQ(result.failed, DialogControl::GridRows);
  EXPECT_TRUE(dialogs_.tasks.empty());
  EXPECT_EQ(dialogs_.outputPrompts, 0);
}

TEST_F(MainDialogTest, CreateTakesTheAmplitudeStillBeingTyped) {
  OpenExchange();
  dialog_.SelectEntry(1);
  ASSERT_FALSE(dialog_.ChooseDistribution(ScatterDistribution::Uniform, dialog_.Written()));
  // The amplitude changes in the input alone, with no LeaveAmplitude in between, as when the
  // button is pressed while the field still has the focus. Create has to store it with the
  // selected entry before it builds.
  MainDialogInput input = dialog_.Written();
  input.amplitude = "30";
  dialogs_.outputFile = Cancelled();
  dialogs_.answers = {false};
  dialog_.Create(input);
  // The list now shows the extended model, whose copies of [A]i carry the
  // setting they were built with.
  EXPECT_EQ(dialog_.Document().model.metabolites[0].concentrationScatter, (Scatter{ScatterDistribution::Uniform, 30}));
}

TEST_F(MainDialogTest, CancellingAsksBeforeTheWindowCloses) {
  OpenExchange();
  // The answers are used in order: No keeps the window, Yes lets it close. The question has the
  // same text as after a cancelled save but a different icon.
  dialogs_.answers = {false, true};
  EXPECT_FALSE(dialog_.ConfirmCancel());
  EXPECT_TRUE(dialog_.ConfirmCancel());
  ASSERT_EQ(dialogs_.questions.size(), 2u);
  EXPECT_EQ(dialogs_.questions[0].text, "Exiting without saving?");
  EXPECT_EQ(dialogs_.questions[0].icon, DialogIcon::Exclamation);
}

}  // namespace
}  // namespace plexa
