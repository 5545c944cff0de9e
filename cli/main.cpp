#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <new>
#include <system_error>

#include "app/defaults_file.h"
#include "cli/build_command.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/exit_codes.h"
#include "cli/info_command.h"
#include "cli/interrupt_cleanup.h"
#include "cli/rates_command.h"
#include "cli/simulate_command.h"
#include "cli/steady_command.h"
#include "cli/standard_streams.h"
#include "cli/stderr_message_sink.h"
#include "cli/task_command.h"
#include "model/kinetic_type_database.h"

namespace plexa::cli {
namespace {

int RunCommand(CommandLine& commandLine, StderrMessageSink& messages) {
  switch (commandLine.command) {
    case CommandLine::Command::Convert:
      return RunConvert(commandLine.input, commandLine.output, commandLine.from, commandLine.to, messages);
    case CommandLine::Command::Info:
      return RunInfo(commandLine.input, commandLine.json, messages);
    case CommandLine::Command::Build:
      commandLine.build.showProgress = ::isatty(STDERR_FILENO) != 0;
      return RunBuild(commandLine.build, messages);
    case CommandLine::Command::Rates:
      return RunRates(commandLine.input, messages);
    case CommandLine::Command::Simulate:
      commandLine.simulate.showProgress = ::isatty(STDERR_FILENO) != 0;
      return RunSimulate(commandLine.simulate, messages);
    case CommandLine::Command::Steady:
      return RunSteady(commandLine.steady, messages, stdout);
    case CommandLine::Command::Fit:
      commandLine.task.showProgress = ::isatty(STDERR_FILENO) != 0;
      return RunFit(commandLine.task, messages, stdout);
    case CommandLine::Command::Optimise:
      commandLine.task.showProgress = ::isatty(STDERR_FILENO) != 0;
      return RunOptimise(commandLine.task, messages, stdout);
    case CommandLine::Command::Scan:
      return RunScan(commandLine.scan, messages);
    case CommandLine::Command::Ensemble:
      return RunEnsemble(commandLine.ensemble, messages);
    case CommandLine::Command::Merge:
      return RunMerge(commandLine.merge, messages);
  }
  return kExitUsage;
}

// Runs the command. Running out of memory and failing to write standard
// output are ordinary failures of a run, reported like any other; the
// unwinding closes and removes a temporary file on its way.
int Run(int argc, char** argv, StderrMessageSink& messages) {
  CommandLine commandLine;
  if (auto exit = ParseCommandLine(argc, argv, commandLine, messages)) return *exit;
  ReadDefaultsFile(DefaultsFilePath(), ProcessDefaults());
  ProcessKineticTypes().FillBuiltIn();
  int status = kExitFailed;
  try {
    status = RunCommand(commandLine, messages);
  } catch (const std::bad_alloc&) {
    messages.ShowError("out of memory");
  } catch (const std::system_error& error) {
    messages.ShowError(std::string("cannot write to standard output: ") + error.code().message());
  }
  ProcessKineticTypes().Clear();
  if (!FinishStandardOutput(messages)) return kExitFailed;
  return status;
}

}  // namespace
}  // namespace plexa::cli

namespace {

// An extended model is gigabytes of small records, and touching each fresh
// 4 KiB page costs a fault: a 1024 x 1024 grid takes 700,000 of them. The C
// library backs its heap with huge pages when its tunable says so, which it
// reads only at start-up; so the program starts itself once more with the
// tunable set, unless the user chose tunables of their own. Should that
// fail, it simply runs on with small pages. It starts the file that
// /proc/self/exe points to rather than the link, as the kernel names a
// process after the file it executes: through the link, ps and profilers
// would show "exe".
void RestartWithHugePages(char** argv) {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
  std::array<char, PATH_MAX> program{};
  const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size() - 1) return;
  if (::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0) != 0) return;
  ::execv(program.data(), argv);
  ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  plexa::cli::InstallInterruptCleanup();
  plexa::cli::StderrMessageSink messages;
  plexa::SetMessageSink(&messages);
  return plexa::cli::Run(argc, argv, messages);
}
