/*
 * Lets a test run the plexa program through the shell and inspect its exit code and both output
 * streams. Files written with WriteFile land in the folder where Run starts the program, so
 * arguments can name them without a path.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temporary_folder.h"

namespace plexa::testing {

struct CommandResult {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built plexa program in a temporary folder of its own, without a
// defaults file.
class PlexaProgramTest : public ::testing::Test {
 protected:
  // The child process inherits this variable, so settings in the user's own configuration folder
  // cannot influence a test.
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

  static std::filesystem::path Example(const char* name) {
    return std::filesystem::path(PLEXA_SOURCE_DIR) / "examples" / name;
  }

  CommandResult Run(const std::string& arguments) {
    const std::filesystem::path program = std::filesystem::path(PLEXA_BINARY_DIR) / "bin" / "plexa";
    const std::string command = "cd '" + folder_.path().string() + "' && '" + program.string() + "' " + arguments +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code; WEXITSTATUS extracts the code.
    return {WEXITSTATUS(status), ReadWholeFile(folder_ / "stdout.txt"), ReadWholeFile(folder_ / "stderr.txt")};
  }

  void WriteFile(const char* name, const std::string& text) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << text;
  }

  TemporaryFolder folder_{"plexa-run-"};
};

}  // namespace plexa::testing
