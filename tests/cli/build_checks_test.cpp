// What plexa build checks before it builds and reports after it.

#include "cli/command_runner.h"

namespace plexa::testing {
namespace {

const std::string kGlycolysis = Quoted(Example("glycolysis.zym"));

// A base of 2047 fixed metabolites: on a 1024 x 1024 grid, just below the
// model's 32-bit counts, and hundreds of gigabytes.
void WriteManyMetaboliteBase(const fs::path& path) {
  // Everything before the title and from the compartment on is borrowed from the example, so only
  // the counts and the metabolites are written here.
  const std::string exchange = ReadFile(Example("exchange.zym"));
  std::string text = exchange.substr(0, exchange.find("Title="));
  // The totals have to agree with the records that follow: 2047 metabolites, no steps, and the
  // single compartment that the example supplies.
  text += "Title=many\nTotalMetabolites=2047\nTotalSteps=0\nTotalMoieties=0\nTotalCompartments=1\nTotalUDKinetics=0\n";
  for (int i = 0; i < 2047; ++i) text += "Metabolite=M" + std::to_string(i) + "\nConcentration=1\nCompartment=0\nType=0\n";
  text += exchange.substr(exchange.find("Compartment=cell"));
  std::ofstream(path) << text;
}

// On a 1024 x 1024 grid the base gives 2047 x 2^20 = 2,146,435,072 metabolites, just under 2^31,
// so the counts fit and the build is stopped by something else. Each case must end with exit code
// 1 and leave neither an output file nor a temporary one.
TEST_F(CommandsTest, BuildIsRefusedBeforeItRuns) {
  WriteManyMetaboliteBase(folder_ / "many.zym");
  struct Case {
    const char* name;
    std::string shellPrefix;
    std::string arguments;
    std::vector<std::string> messages;
  };
  // The missing folder is tried with --force, which switches off the refusal over memory, so the
  // path has to be what stops the build. In the last case ulimit caps the address space at
  // 2,000,000 KiB, so the forced build fails to allocate on a machine of any size.
  const Case cases[] = {
      {"missing folder", "", "build many.zym no/such/folder/out.zym --grid 1024x1024 --force",
       {"error: cannot write no/such/folder/out.zym: No such file or directory"}},
      {"memory estimate", "", "build many.zym out.zym --grid 1024x1024",
       {"about 354 GB of memory", "error: the build needs about 354 GB of memory, but only ",
        " are available; --force tries anyway"}},
      // Forced, the build runs out of memory: an error line, not an abort.
      {"allocation failure", "ulimit -v 2000000;", "build many.zym out.zym --grid 1024x1024 --force",
       {"error: out of memory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = Run(c.arguments, c.shellPrefix);
    EXPECT_EQ(result.exitCode, 1);
    for (const std::string& message : c.messages) {
      // Both streams are searched together, because the table does not say which of them carries a
      // message.
      EXPECT_NE((result.out + result.err).find(message), std::string::npos) << message << "\n" << result.err;
    }
    EXPECT_FALSE(fs::exists(folder_ / "out.zym"));
    EXPECT_TRUE(TemporaryFiles().empty());
  }
}

// A soup of 200 has 201 units with the external one, hence 201 volumes and 13 x 201 = 2613
// concentrations. The external unit has no reactions, so the parameters number 20 x 200 = 4000.
// The exact 82 in the first case relies on the draws being the same in every run.
TEST_F(CommandsTest, BuildCountsTheDrawnValuesTheLoaderWouldCorrect) {
  struct Case {
    std::string scatter;
    std::string warning;
  };
  const Case cases[] = {
      {"'V(cell)=normal:500'",
       "warning: 82 of 201 volumes were drawn negative or zero; the simulator resets them to 1 on load; posnormal "
       "draws only positive values\n"},
      {"'[Glc]i=normal:300'", "of 2613 initial concentrations were drawn negative; the simulator resets them to the "
                              "default concentration on load"},
      {"'HK(k)=uniform:400'", "of 4000 step parameters were drawn negative from base values of 0 or more; the "
                              "simulator keeps them"},
      {"'V(cell)=posnormal:500' --scatter '[Glc]i=posnormal:300' --scatter 'HK(k)=posnormal:400'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scatter);
    // The table's text follows the last option, so a case can add further --scatter options of its
    // own.
    const CommandResult result = Run("build " + kGlycolysis + " out.zym --soup 200 --mobile Glc --scatter " + c.scatter);
    EXPECT_EQ(result.exitCode, 0);
    // Searching for an empty text would match anything, so the case without a warning demands that
    // the error stream is empty.
    if (c.warning.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
    }
  }
}

TEST_F(CommandsTest, BuildWarnsOfRepeatedNamesInTheBase) {
  std::string text = ReadFile(Example("glycolysis.zym"));
  // The 15 is the length of the line replaced, with its line break, and the 9 below likewise. Both
  // new names are already used elsewhere in the example, which makes them repeats.
  text.replace(text.find("Metabolite=G6P\n"), 15, "Metabolite=Glc\n");
  text.replace(text.find("Step=PFK\n"), 9, "Step=HK\n");
  std::ofstream(folder_ / "repeated.zym") << text;
  const CommandResult result = Run("build repeated.zym out.zym --grid 2x2");
  EXPECT_EQ(result.exitCode, 0);
  // The whole error output is compared: one warning for the metabolites and one for the steps, not
  // one for each of the four units. The exit code stays 0.
  EXPECT_EQ(result.err,
            "warning: the base model gives more than one of its metabolites the same name: Glc; every unit of the "
            "extension repeats them, and the simulator cannot tell them apart by name\n"
            "warning: the base model gives more than one of its steps the same name: HK; every unit of the "
            "extension repeats them, and the simulator cannot tell them apart by name\n");
}

}  // namespace
}  // namespace plexa::testing
