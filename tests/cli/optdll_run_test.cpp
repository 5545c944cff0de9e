// The command line of optdll-run, the plug-in runner beside plexa.

#include "cli/command_runner.h"

namespace plexa::testing {
namespace {

TEST(OptDllRunTest, HelpIsUsageNotALibraryName) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* usageStream;
  };
  // Help that was asked for goes to standard output with code 0; no argument or three arguments
  // are errors, with the usage on standard error.
  const Case cases[] = {{"--help", 0, "out"}, {"-h", 0, "out"}, {"", 2, "err"}, {"a.so b c", 2, "err"}};
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("plexa-optdll-run-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = Quoted(ProgramPath("optdll-run")) + " " + c.arguments + " >" +
                                Quoted(folder / "out") + " 2>" + Quoted(folder / "err");
    // Expectations do not end the test, so the folder is removed even after a mismatch.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), c.exitCode);
    EXPECT_EQ(ReadFile(folder / c.usageStream).rfind("usage: optdll-run PLUGIN.so [PROBLEM]\n", 0), 0u);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace plexa::testing
