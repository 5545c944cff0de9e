#pragma once

// Runs "plexa ARGUMENTS" inside the test's own process: the command line is
// parsed and the command run as the program runs them (cli::RunProgram),
// in the given folder, with the process's standard output and error
// pointed at files for the call. A test so reaches the commands without
// starting a program; what needs the program itself (a pipe, a signal, the
// shell's redirections, its exit code after a crash) runs it instead.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/program.h"
#include "cli/stderr_message_sink.h"

namespace plexa::testing {

// The words of a command line as the shell splits one without expansions:
// blanks separate, and quotes ('...' or "...") keep blanks and each other.
// The shell's own syntax (pipes, redirections, lists) is a test's mistake
// here: such a test runs the program.
inline std::vector<std::string> CommandWords(const std::string& arguments) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (const char c : arguments) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      EXPECT_EQ(std::string("|&;<>$`\\").find(c), std::string::npos) << "shell syntax in: " << arguments;
      word += c;
      inWord = true;
    }
  }
  EXPECT_EQ(quote, 0) << "unbalanced quote in: " << arguments;
  if (inWord) words.push_back(word);
  return words;
}

// Points descriptor fd at path until destroyed.
class RedirectedDescriptor {
 public:
  RedirectedDescriptor(int fd, const std::filesystem::path& path) : fd_(fd), saved_(::dup(fd)) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(file, 0) << path;
    ::dup2(file, fd_);
    ::close(file);
  }
  ~RedirectedDescriptor() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  RedirectedDescriptor(const RedirectedDescriptor&) = delete;
  RedirectedDescriptor& operator=(const RedirectedDescriptor&) = delete;

 private:
  int fd_;
  int saved_;
};

// Makes folder the current directory until destroyed.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

inline std::string TextOfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The exit code; what the command wrote to standard output and error in out
// and err.
inline int RunPlexaInProcess(const std::filesystem::path& folder, const std::string& arguments, std::string& out,
                             std::string& err) {
  std::vector<std::string> words = CommandWords(arguments);
  words.insert(words.begin(), "plexa");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::fflush(stdout);
  std::fflush(stderr);
  std::cout.flush();
  int exitCode = 0;
  {
    const WorkingDirectory here(folder);
    RedirectedDescriptor standardOutput(STDOUT_FILENO, folder / "stdout.txt");
    RedirectedDescriptor standardError(STDERR_FILENO, folder / "stderr.txt");
    std::clearerr(stdout);
    cli::StderrMessageSink messages(stderr);
    exitCode = cli::RunProgram(static_cast<int>(words.size()), argv.data(), messages, stdout, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
  }
  out = TextOfFile(folder / "stdout.txt");
  err = TextOfFile(folder / "stderr.txt");
  std::filesystem::remove(folder / "stdout.txt");
  std::filesystem::remove(folder / "stderr.txt");
  return exitCode;
}

}  // namespace plexa::testing
