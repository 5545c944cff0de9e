/*
 * Checks the plexa commands from the outside, by exit code, by the text on both output streams and
 * by the files left in a temporary folder. Run takes a command line and returns the code with the
 * two texts; tests on CommandsTest run it in this process, those on EndToEndTest start the built
 * program. The codes checked here are 0 for success, 1 for a file that cannot be loaded or saved
 * and 2 for wrong usage. Since the folder lasts for a whole test, a later command can read what an
 * earlier one wrote.
 */
#include <algorithm>

#include "cli/command_runner.h"

namespace plexa::testing {
namespace {

TEST_F(EndToEndTest, VersionAndHelp) {
  CommandResult result = Run("--version");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "plexa 3.21.301\n");
  result = Run("--help");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("build"), std::string::npos);

  // Without a command there is nothing to do: the usage, as an error.
  result = Run("");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("Subcommands:"), std::string::npos);

  // An unknown command is a usage error naming the nearest, even when help
  // is asked of it.
  const struct {
    // The messages are compared in full, so the suggested command and the pointer to --help are
    // fixed by them. Adding a command with a closer spelling could change the suggestion.
    const char* arguments;
    const char* message;
  } unknown[] = {
      {"steddy --help", "error: unknown command 'steddy'; the nearest is 'steady' (plexa --help lists them)\n"},
      {"simulat x.zym", "error: unknown command 'simulat'; the nearest is 'simulate' (plexa --help lists them)\n"},
      {"convrt a b", "error: unknown command 'convrt'; the nearest is 'convert' (plexa --help lists them)\n"},
  };
  for (const auto& c : unknown) {
    result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.arguments;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

// Each command's help shows an example, and the build's its defaults and
// limits.
TEST_F(CommandsTest, CommandHelpShowsExamplesDefaultsAndLimits) {
  struct Case {
    const char* command;
    std::vector<std::string> texts;
  };
  // The texts repeat limits and defaults that the program also enforces, so changing one of them
  // means changing the help and this table together.
  const Case cases[] = {
      {"convert", {"plexa convert old.zym new.zym"}},
      {"info", {"plexa info examples/glycolysis.zym", "--scatter"}},
      {"build",
       {"plexa build examples/glycolysis.zym grid.zym --grid 4x4", "1 to 16385", "each 1 to 1024", "default is 1x2",
        "(default 1)", "(default 10)", "--force"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const CommandResult result = Run(std::string(c.command) + " --help");
    EXPECT_EQ(result.exitCode, 0);
    for (const std::string& text : c.texts) EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

TEST_F(CommandsTest, ConvertWritesTheNewestLayoutAndIsStable) {
  // The second conversion reads what the first one wrote. Equal bytes show that writing loses
  // nothing that reading would restore differently, and that numbers do not drift from save to
  // save.
  const CommandResult first = Run("convert '" + Example("glycolysis.zym").string() + "' once.zym");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const std::string once = ReadFile(folder_ / "once.zym");
  EXPECT_EQ(once.rfind("Version=3.21301\nEndTime=", 0), 0u);
  ASSERT_EQ(Run("convert once.zym twice.zym").exitCode, 0);
  EXPECT_EQ(ReadFile(folder_ / "twice.zym"), once);
}

// SBML in and out by extension or by --from/--to, for convert and build.
TEST_F(CommandsTest, SbmlByExtensionOrOption) {
  const std::string glycolysis = "'" + Example("glycolysis.zym").string() + "'";
  ASSERT_EQ(Run("convert " + glycolysis + " model.xml").exitCode, 0);
  EXPECT_NE(ReadFile(folder_ / "model.xml").find("<sbml xmlns=\"http://www.sbml.org/sbml/level3/version2/core\""),
            std::string::npos);
  // The extension .txt does not stand for SBML, so the option decides. The output has to equal the
  // one chosen by the extension .xml.
  ASSERT_EQ(Run("convert --to sbml " + glycolysis + " model.sbml.txt").exitCode, 0);
  EXPECT_EQ(ReadFile(folder_ / "model.sbml.txt"), ReadFile(folder_ / "model.xml"));

  const CommandResult back = Run("convert model.xml back.zym");
  ASSERT_EQ(back.exitCode, 0) << back.err;
  // Compares what info reports on the two models, not the bytes of the files, after the way
  // through SBML and back.
  EXPECT_EQ(Run("info back.zym").out, Run("info " + glycolysis).out);

  const CommandResult built = Run("build model.xml grid.xml --grid 2x2 --mobile Glc");
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // A 2 x 2 grid of the example: 4 * 13 = 52 metabolites, and 4 * 10 reactions plus 4 links
  // between neighbours for Glc make 44 steps.
  EXPECT_EQ(Run("info grid.xml").out.rfind("52 metabolites, 44 steps, 4 compartments\n", 0), 0u);

  // Puts an event list in front of the closing tag by replacing the 8 characters of "</model>"
  // with the list and the tag again.
  std::ofstream(folder_ / "event.xml") << ReadFile(folder_ / "model.xml").replace(
      ReadFile(folder_ / "model.xml").find("</model>"), 8,
      "<listOfEvents><event id=\"pulse\" useValuesFromTriggerTime=\"true\"/></listOfEvents></model>");
  // A construct that the model file has no place for is refused by name, not dropped with a
  // warning, and no output appears.
  const CommandResult refused = Run("convert event.xml out.zym");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "error: cannot load event.xml: the model file cannot express event pulse\n");
  EXPECT_FALSE(fs::exists(folder_ / "out.zym"));
}

// Every failed load or save ends with one error line naming the file and
// the cause, after the document's own messages.
TEST_F(CommandsTest, ConvertFailures) {
  std::ofstream(folder_ / "broken.zym") << "EndTime=10\n";
  std::ofstream(folder_ / "hex.zym") << "Version=3.21301\nEndTime=0x\n";
  // A bad number deep inside the model section: the document's message
  // names the section's first line, the error line the line that stopped.
  std::string glycolysis = ReadFile(Example("glycolysis.zym"));
  // The search for the value starts at the first metabolite record, so the same key earlier in the
  // file would not be hit.
  const std::size_t badValue = glycolysis.find("Concentration=", glycolysis.find("\nMetabolite="));
  // Replaces the 14 characters of the key with the key and an x, which puts the x in front of the
  // old number. The line count stays as it was.
  glycolysis.replace(badValue, 14, "Concentration=x");
  std::ofstream(folder_ / "bad-value.zym") << glycolysis;
  // A line number is one more than the newlines before the offset: an offset in the first line has
  // none before it and gives 1.
  const auto lineOf = [&](std::size_t offset) { return 1 + std::count(glycolysis.begin(), glycolysis.begin() + offset, '\n'); };
  // Both numbers are computed from the damaged text itself, so the test still holds if lines are
  // added to the example.
  const long titleLine = lineOf(glycolysis.find("Title="));
  const long badLine = lineOf(badValue);

  const std::string example = "'" + Example("glycolysis.zym").string() + "'";
  const struct {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"convert missing.zym out.zym", "error: cannot load missing.zym: No such file or directory\n"},
      {"convert broken.zym out.zym",
       "warning: Failed to read one or more fields at line 1\nwarning: Error in line 1\n"
       "error: cannot load broken.zym: reading stopped at line 1\n"},
      {"convert hex.zym out.zym",
       "warning: Failed to read one or more fields at line 2\nwarning: Error in line 2\n"
       "error: cannot load hex.zym: reading stopped at line 2\n"},
      {"convert bad-value.zym out.zym",
       "warning: Failed to read one or more fields at line " + std::to_string(badLine) +
           "\nwarning: Error in line " + std::to_string(titleLine) +
           "\nerror: cannot load bad-value.zym: reading stopped at line " + std::to_string(badLine) + "\n"},
      {"convert " + example + " no/such/folder/out.zym",
       "warning: The file could not be located.\nThe file could not be saved.\n"
       "error: cannot save no/such/folder/out.zym: No such file or directory\n"},
  };
  // The error text is compared whole, which fixes the order as well: warnings first, then a single
  // error line. The last case has a target in a folder that does not exist and fails while saving,
  // not loading.
  for (const auto& c : cases) {
    const CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 1) << c.arguments;
    EXPECT_EQ(result.err, c.err) << c.arguments;
    EXPECT_FALSE(fs::exists(folder_ / "out.zym")) << c.arguments;
  }
}

// A save that fails must leave what stood under the name untouched.
TEST_F(CommandsTest, FailedSaveKeepsTheExistingFile) {
  // The target name is taken by a folder that is not empty, so the finished file cannot be put in
  // its place.
  fs::create_directories(folder_ / "taken");
  std::ofstream(folder_ / "taken" / "inside.txt") << "keep me";
  const CommandResult result = Run("convert '" + Example("glycolysis.zym").string() + "' taken");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("The file could not be saved."), std::string::npos);
  EXPECT_EQ(ReadFile(folder_ / "taken" / "inside.txt"), "keep me");
  // The temporary file of the failed save must be gone as well.
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(CommandsTest, InfoAsTextAndJson) {
  CommandResult result = Run("info '" + Example("glycolysis.zym").string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // rfind with position 0 finds the text at the very start or not at all, so this checks the first
  // line of the report.
  EXPECT_EQ(result.out.rfind("13 metabolites, 10 steps, 1 compartments\n", 0), 0u) << result.out;
  EXPECT_NE(result.out.find("moieties:\n"), std::string::npos);

  // The labels are in the form that build --scatter accepts: the volume first, then the
  // concentrations; a parameter such as HK(k) is listed too.
  EXPECT_NE(result.out.find("scatter labels (build --scatter LABEL=...):\n  V(cell)\n  [Glc_ext]i\n  [Glc]i\n"), std::string::npos);
  EXPECT_NE(result.out.find("\n  HK(k)\n"), std::string::npos);

  result = Run("info --json '" + Example("glycolysis.zym").string() + "'");
  ASSERT_EQ(result.exitCode, 0);
  // The layout is checked together with the content, so a change of indentation or key order fails
  // here.
  EXPECT_EQ(result.out.rfind("{\n  \"statistics\": {\n    \"metabolites\": 13,\n    \"steps\": 10,\n"
                             "    \"compartments\": 1\n  },",
                             0),
            0u)
      << result.out;
  EXPECT_NE(result.out.find("\"moieties\": ["), std::string::npos);
  EXPECT_NE(result.out.find("\"scatterLabels\": [\n    \"V(cell)\",\n    \"[Glc_ext]i\","), std::string::npos);

  EXPECT_EQ(Run("info missing.zym").exitCode, 1);
}

// JSON has no spelling for them: they appear as strings, not as null.
TEST_F(CommandsTest, InfoJsonSpellsNonFiniteValues) {
  std::string text = ReadFile(Example("exchange.zym"));
  // Replaces the whole 19 characters of key and number, so none of the old digits are left after
  // "inf".
  text.replace(text.find("Volume=1.000000e+00"), 19, "Volume=inf");
  // The two lines that follow are part of the search to pick out the right metabolite, but just
  // the 15 characters of "Concentration=1" are replaced.
  text.replace(text.find("Concentration=1\nCompartment=0\nType=1"), 15, "Concentration=inf");
  std::ofstream(folder_ / "odd.zym") << text;
  const CommandResult result = Run("info --json odd.zym");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("\"volume\": \"inf\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"concentration\": \"inf\""), std::string::npos);
  // The moiety A + B then totals inf - inf.
  EXPECT_NE(result.out.find("\"total\": \"nan\""), std::string::npos);
  EXPECT_EQ(result.out.find("null"), std::string::npos) << result.out;
}

TEST_F(CommandsTest, BuildWritesTheExtendedModel) {
  // Glc comes with a rate and Pyr without, and one scatter has an amplitude while the other has
  // none, so both forms of each option are read in a single run.
  const CommandResult result =
      Run("build '" + Example("glycolysis.zym").string() +
          "' grid.zym --grid 2x3 --mobile Glc=0.5 --mobile Pyr --scatter 'V(cell)=uniform:20' --scatter 'HK(k)=normal'");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("base model: 13 metabolites, 10 steps, 1 compartments\n"), std::string::npos);
  // 2 x 3 = 6 units give 6 * 13 = 78 metabolites. The grid has 7 pairs of neighbours, and each of
  // the two mobile metabolites has a link for each pair: 6 * 10 + 2 * 7 = 74 steps.
  EXPECT_NE(result.out.find("  6 units\n  6 compartments\n  78 metabolites\n  2 mobile metabolites\n  74 steps\n"),
            std::string::npos)
      << result.out;
  const CommandResult info = Run("info grid.zym");
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out.rfind("78 metabolites, 74 steps, 6 compartments\n", 0), 0u);
  // A link is named after the two units it joins, by row and column, and after the metabolite it
  // carries.
  EXPECT_NE(info.out.find("1,1<->2,1 Glc"), std::string::npos);
  EXPECT_NE(info.out.find("title: Glycolysis with ATP and NAD cycles [multi-unit]"), std::string::npos);
}

TEST_F(CommandsTest, BuildUsageErrorsNameWhatIsAccepted) {
  const std::string base = "'" + Example("glycolysis.zym").string() + "' out.zym ";
  struct Case {
    std::string options;
    std::string message;
  };
  // Numeric cases lie just outside the accepted range where there is one, such as 1025 for a grid
  // side or 16386 for a soup. A seed from 2147483648 to 4294967295 is refused along with the
  // smaller seed that draws the same values, which is 2147483648 less: 2147483648 matches 0 and
  // 4294967295 matches 2147483647. Seeds below 0 or beyond that range get the plain limits.
  const Case cases[] = {
      {"--grid 0x3", "from 1 to 1024"},
      {"--grid 4x1025", "from 1 to 1024"},
      {"--grid-in-soup 3", "ROWSxCOLUMNS"},
      {"--soup 16386", "16385"},
      {"--soup 0", "16385"},
      {"--mobile Nothing", "no metabolite 'Nothing'"},
      {"--mobile Glc=fast", "must be a finite number from 0 up"},
      {"--mobile Glc=-1", "must be a finite number from 0 up"},
      {"--mobile Glc=inf", "must be a finite number from 0 up"},
      {"--scatter 'V(nowhere)=uniform'", "no value labelled 'V(nowhere)'"},
      {"--scatter 'V(cel)=uniform'", "the nearest are V(cell), HK(k), PFK(k)"},
      {"--scatter '[ATP]=normal'", "the nearest are [ATP]i, [ADP]i,"},
      {"--scatter 'V(cell)=gamma'", "exact, uniform, normal, posnormal"},
      {"--scatter 'V(cell)=uniform:-1'", "from 0 to 1e300"},
      {"--grid 2x2 --soup 3", "excludes"},
      {"--grid 2x2 --reactions-in-external", "needs --soup or --grid-in-soup"},
      {"--seed 4294967296", "--seed must be 0 to 2147483647, not 4294967296"},
      {"--seed -1", "--seed must be 0 to 2147483647, not -1"},
      {"--seed 2147483648", "--seed must be 0 to 2147483647: seed 2147483648 draws the same values as seed 0"},
      {"--seed 4294967295", "seed 4294967295 draws the same values as seed 2147483647"},
      {"--seed 1e3", "--seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // The base file exists and loads, so the options are the sole cause of the failure. Code 2
    // sets it apart from the 1 of a file that fails to load.
    const CommandResult result = Run("build " + base + c.options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(folder_ / "out.zym"));
  }
}

// Without --seed every run draws the same values; each seed gives its own
// realisation, the same every time.
TEST_F(CommandsTest, SeedsGiveIndependentRepeatableRealisations) {
  const std::string build = "build '" + Example("exchange.zym").string() + "' ";
  const std::string options = " --soup 4 --scatter 'V(cell)=uniform:50'";
  // Each row is an output file and the seed option added to the command. The two repeated rows
  // test that a run can be reproduced, the others that seeds differ.
  const std::string runs[][2] = {{"plain.zym", ""},          {"plain-again.zym", ""},
                                 {"seed1.zym", " --seed 1"}, {"seed1-again.zym", " --seed 1"},
                                 {"seed2.zym", " --seed 2"}, {"seed-max.zym", " --seed 2147483647"}};
  for (const auto& [file, seed] : runs) ASSERT_EQ(Run(build + file + options + seed).exitCode, 0) << seed;
  const auto text = [&](const char* file) { return ReadFile(folder_ / file); };
  // Whole files are compared, so anything in the output that varied between runs, not just the
  // drawn values, would fail here.
  EXPECT_EQ(text("plain.zym"), text("plain-again.zym"));
  EXPECT_EQ(text("seed1.zym"), text("seed1-again.zym"));
  EXPECT_NE(text("seed1.zym"), text("plain.zym"));
  EXPECT_NE(text("seed1.zym"), text("seed2.zym"));
  // The largest accepted seed must give values of its own and not fall back to the default or to
  // seed 1.
  EXPECT_NE(text("seed-max.zym"), text("plain.zym"));
  EXPECT_NE(text("seed-max.zym"), text("seed1.zym"));
}

TEST_F(CommandsTest, BuildFromAMissingBaseWritesNothing) {
  // The options are valid, so this is a failed load with code 1 and not a usage error, and the
  // output file is not created.
  const CommandResult result = Run("build missing.zym out.zym --soup 3");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(fs::exists(folder_ / "out.zym"));
}

}  // namespace
}  // namespace plexa::testing
