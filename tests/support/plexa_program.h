/*
 * Gives tests a fixture that runs plexa commands in a temporary folder and returns the exit code
 * with both output texts. Input comes from the examples folder or from WriteFile, and files a
 * command leaves behind can be read back with ReadWholeFile.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/plexa_in_process.h"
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

// Runs plexa commands in a temporary folder of their own, without a
// defaults file, in the test's process (plexa_in_process.h).
class PlexaProgramTest : public ::testing::Test {
 protected:
  // The variable belongs to the whole process and is not restored afterwards; each test's SetUp
  // overwrites it with its own folder.
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

  static std::filesystem::path Example(const char* name) {
    return std::filesystem::path(PLEXA_SOURCE_DIR) / "examples" / name;
  }

  CommandResult Run(const std::string& arguments) {
    CommandResult result{};
    // The call captures output in stdout.txt and stderr.txt in this folder and then deletes them,
    // so tests must not use these names.
    result.exitCode = RunPlexaInProcess(folder_.path(), arguments, result.out, result.err);
    return result;
  }

  void WriteFile(const char* name, const std::string& text) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << text;
  }

  TemporaryFolder folder_{"plexa-run-"};
};

}  // namespace plexa::testing
