#pragma once

// Runs plexa commands in a temporary folder of their own: in the test's
// process (support/plexa_in_process.h), or as the built program through the
// shell where a test needs the program itself (EndToEndTest, or a shell
// prefix).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/plexa_in_process.h"
#include "support/temporary_folder.h"

namespace plexa::testing {

namespace fs = std::filesystem;

struct CommandResult {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline fs::path Example(const char* name) { return fs::path(PLEXA_SOURCE_DIR) / "examples" / name; }

inline std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

inline fs::path ProgramPath(const char* name) { return fs::path(PLEXA_BINARY_DIR) / "bin" / name; }

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No defaults file: every run starts from the built-in defaults.
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
  }

  // Runs "plexa ARGUMENTS" in the folder: in-process, or through the shell
  // when the test runs end to end or gives shellPrefix, which comes before
  // the program ("ulimit -f 64;", "cat x |").
  CommandResult Run(const std::string& arguments, const std::string& shellPrefix = "") {
    if (!endToEnd_ && shellPrefix.empty()) {
      CommandResult result{};
      result.exitCode = RunPlexaInProcess(folder_.path(), arguments, result.out, result.err);
      return result;
    }
    const std::string command = "cd " + Quoted(folder_.path()) + " && " + shellPrefix + " " + Quoted(ProgramPath("plexa")) +
                                " " + arguments + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    const CommandResult result{WEXITSTATUS(status), ReadFile(folder_ / "stdout.txt"),
                               ReadFile(folder_ / "stderr.txt")};
    fs::remove(folder_ / "stdout.txt");
    fs::remove(folder_ / "stderr.txt");
    return result;
  }

  // The names of the temporary files of saves left in the folder.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".plexa-save-") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  TemporaryFolder folder_{"plexa-cli-"};
  bool endToEnd_ = false;
};

// Runs the program itself: its exit codes, standard streams, pipes and
// signals are what the test is about.
class EndToEndTest : public CommandsTest {
 protected:
  EndToEndTest() { endToEnd_ = true; }
};

}  // namespace plexa::testing
