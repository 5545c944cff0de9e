// plexa at the edges of the file system and the process: pipes and
// standard streams, devices that refuse writes, signals during a save and
// the file-size limit.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <thread>

#include "cli/command_runner.h"
#include "cli/interrupt.h"
#include "modelfile/file_io.h"

namespace plexa::testing {
namespace {

const std::string kGlycolysis = Quoted(Example("glycolysis.zym"));

TEST_F(EndToEndTest, ModelsAreReadFromPipesAndStreamsToTheirEnd) {
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string prefix;
    std::string file;
  };
  const Case cases[] = {
      {"pipe into -", "cat " + kGlycolysis + " |", "-"},
      {"pipe into /dev/stdin", "cat " + kGlycolysis + " |", "/dev/stdin"},
      {"redirection into -", "", "- <" + kGlycolysis},
      {"FIFO", "(cat " + kGlycolysis + " >fifo &);", "fifo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result = Run("info " + c.file, c.prefix);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("13 metabolites, 10 steps, 1 compartments\n", 0), 0u) << result.out;
  }
}

TEST_F(EndToEndTest, DashAsOutputWritesTheModelToStandardOutput) {
  ASSERT_EQ(Run("convert " + kGlycolysis + " file.zym").exitCode, 0);
  CommandResult result = Run("convert " + kGlycolysis + " -");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, ReadFile(folder_ / "file.zym"));

  // The statistics move to standard error, so that the model stays whole.
  ASSERT_EQ(Run("build " + kGlycolysis + " file.zym --grid 2x2").exitCode, 0);
  result = Run("build " + kGlycolysis + " - --grid 2x2");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, ReadFile(folder_ / "file.zym"));
  EXPECT_NE(result.err.find("extended model (grid):"), std::string::npos);
}

TEST_F(EndToEndTest, WritesThatTheDeviceRefusesFail) {
  // A full device of the test's own where the system allows creating one, so
  // that a save that wrongly replaced the device would not touch /dev/full.
  const std::string full = ::mknod((folder_ / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0
                               ? (folder_ / "full").string()
                               : "/dev/full";
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"info {} >/dev/full", "error: cannot write to standard output: No space left on device"},
      {"info --json {} >/dev/full", "error: cannot write to standard output: No space left on device"},
      {"convert {} - >/dev/full", "The disk is full."},
      {"convert {} FULL", "The disk is full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("{}"), 2, kGlycolysis);
    if (const std::size_t at = arguments.find("FULL"); at != std::string::npos) arguments.replace(at, 4, full);
    // The redirection of the case comes after the runner's own.
    const std::string command = "cd " + Quoted(folder_.path()) + " && " + Quoted(ProgramPath("plexa")) + " " +
                                arguments + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadFile(folder_ / "stderr.txt").find(c.message), std::string::npos) << ReadFile(folder_ / "stderr.txt");
  }
  EXPECT_TRUE(fs::is_character_file(full));
}

// Starts plexa on a build whose save takes a while, stops it once the save
// has written into the temporary file, and sends the signal if the file is
// still there. On a busy machine the save may have finished in between;
// CaughtMidway then says so, and the caller tries again.
class InterruptedSave {
 public:
  InterruptedSave(const fs::path& folder, int signal) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::chdir(folder.c_str());
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      const std::string program = ProgramPath("plexa").string();
      const std::string base = Example("glycolysis.zym").string();
      ::execl(program.c_str(), program.c_str(), "build", base.c_str(), "out.zym", "--grid", "200x200", "--mobile",
              "Glc", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    sawTemporaryFile_ = WaitForTemporaryData(folder);
    ::kill(pid_, SIGSTOP);
    ::waitpid(pid_, &status_, WUNTRACED);
    caughtMidway_ = sawTemporaryFile_ && WIFSTOPPED(status_) && TemporaryData(folder);
    // A stopped process takes a signal other than SIGKILL once it goes on.
    if (caughtMidway_) ::kill(pid_, signal);
    ::kill(pid_, SIGCONT);
    ::waitpid(pid_, &status_, 0);
  }

  bool SawTemporaryFile() const { return sawTemporaryFile_; }
  bool CaughtMidway() const { return caughtMidway_; }
  int Status() const { return status_; }

 private:
  static bool TemporaryData(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::error_code error;
      if (entry.path().filename().string().starts_with(".out.zym.plexa-save-") &&
          fs::file_size(entry.path(), error) > 0) {
        return true;
      }
    }
    return false;
  }

  static bool WaitForTemporaryData(const fs::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (TemporaryData(folder)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  pid_t pid_ = -1;
  int status_ = 0;
  bool sawTemporaryFile_ = false;
  bool caughtMidway_ = false;
};

TEST_F(EndToEndTest, InterruptedSavesRemoveTheirTemporaryFile) {
  struct Case {
    int signal;
    bool leavesTemporaryFile;
  };
  // SIGKILL cannot be caught: its leftover at least says what it is.
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    for (int attempt = 1;; ++attempt) {
      std::ofstream(folder_ / "out.zym") << "the old model";
      const InterruptedSave save(folder_.path(), c.signal);
      ASSERT_TRUE(save.SawTemporaryFile());
      if (!save.CaughtMidway() && attempt < 5) continue;
      ASSERT_TRUE(save.CaughtMidway());
      // Ended by the signal itself, which the shell shows as 128 + signal.
      EXPECT_TRUE(WIFSIGNALED(save.Status()));
      EXPECT_EQ(WTERMSIG(save.Status()), c.signal);
      EXPECT_EQ(ReadFile(folder_ / "out.zym"), "the old model");
      EXPECT_EQ(TemporaryFiles().size(), c.leavesTemporaryFile ? 1u : 0u);
      for (const std::string& name : TemporaryFiles()) fs::remove(folder_ / name);
      break;
    }
  }
}

// The file-size limit is not a full disk, and the failed save cleans up.
TEST_F(EndToEndTest, TheFileSizeLimitFailsTheSaveWithItsOwnMessage) {
  std::ofstream(folder_ / "out.zym") << "the old model";
  const CommandResult result = Run("build " + kGlycolysis + " out.zym --grid 20x20", "ulimit -f 64;");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("The file-size limit was reached.\nThe file could not be saved."), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("The disk is full."), std::string::npos);
  EXPECT_EQ(ReadFile(folder_ / "out.zym"), "the old model");
  EXPECT_TRUE(TemporaryFiles().empty());
}

// During a run the first Ctrl-C asks the run to stop; a second ends the
// process at once, as Ctrl-C does, and takes the temporary files of the
// outputs in progress with it (the files they replace stay).
TEST_F(EndToEndTest, ASecondInterruptEndsTheRunAndRemovesItsTemporaryFiles) {
  const fs::path table = folder_ / "table.dyn";
  std::ofstream(table) << "the previous table\n";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::unique_ptr<FileWriter> writer = MakeFileWriter(table.string());
    if (!writer->Open()) ::_exit(3);
    std::fputs("partial", writer->File());
    cli::CatchInterrupt();
    ::raise(SIGINT);
    if (!cli::InterruptRequested()) ::_exit(4);
    ::raise(SIGINT);
    ::_exit(5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(ReadFile(table), "the previous table\n");
}

}  // namespace
}  // namespace plexa::testing
