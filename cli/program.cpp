/*
 * Takes one program call from its arguments to its exit status. RunProgram parses the command
 * line, reads the defaults into a context made for this run, and gives both to RunCommand, which
 * picks the command. Messages and streams come from the caller and travel in the CommandContext.
 * Standard output is finished last, once the command has returned or thrown.
 */
#include "cli/program.h"

#include <unistd.h>

#include <new>
#include <system_error>

#include "app/defaults_file.h"
#include "cli/build_command.h"
#include "cli/command_context.h"
#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/ensemble_command.h"
#include "cli/exit_codes.h"
#include "cli/info_command.h"
#include "cli/rates_command.h"
#include "cli/scan_command.h"
#include "cli/simulate_command.h"
#include "cli/standard_streams.h"
#include "cli/stderr_message_sink.h"
#include "cli/steady_command.h"
#include "cli/task_command.h"

namespace plexa::cli {
namespace {

// commandLine is not const because the commands that show progress get that option filled in here.
int RunCommand(CommandLine& commandLine, CommandContext& context) {
  switch (commandLine.command) {
    case CommandLine::Command::Convert:
      return RunConvert(commandLine.input, commandLine.output, commandLine.from, commandLine.to, context);
    case CommandLine::Command::Info:
      return RunInfo(commandLine.input, commandLine.json, context);
    case CommandLine::Command::Build:
      // Asks about the error stream the caller passed, so progress shows only when that stream is
      // a terminal.
      commandLine.build.showProgress = ::isatty(::fileno(context.err)) != 0;
      return RunBuild(commandLine.build, context);
    case CommandLine::Command::Rates:
      return RunRates(commandLine.input, context);
    case CommandLine::Command::Simulate:
      commandLine.simulate.showProgress = ::isatty(::fileno(context.err)) != 0;
      return RunSimulate(commandLine.simulate, context);
    case CommandLine::Command::Steady:
      return RunSteady(commandLine.steady, context);
    case CommandLine::Command::Fit:
      commandLine.task.showProgress = ::isatty(::fileno(context.err)) != 0;
      return RunFit(commandLine.task, context);
    case CommandLine::Command::Optimise:
      commandLine.task.showProgress = ::isatty(::fileno(context.err)) != 0;
      return RunOptimise(commandLine.task, context);
    case CommandLine::Command::Scan:
      return RunScan(commandLine.scan, context);
    case CommandLine::Command::Ensemble:
      return RunEnsemble(commandLine.ensemble, context);
    case CommandLine::Command::Merge:
      return RunMerge(commandLine.merge, context);
  }
  // Reached only when command holds none of the values above, as each case returns.
  return kExitUsage;
}

}  // namespace

int RunProgram(int argc, char** argv, StderrMessageSink& messages, std::FILE* out, std::FILE* err) {
  CommandLine commandLine;
  // A value here is already the exit status, and neither the defaults nor a command are touched.
  if (auto exit = ParseCommandLine(argc, argv, commandLine, messages)) return *exit;
  RunContext run(messages);
  // The defaults must be in place before the command starts, since it sees them through the
  // context.
  ReadDefaultsFile(DefaultsFilePath(), run.defaults);
  CommandContext context{run, messages, out, err};
  // Stays at failure when the command throws, so the handlers need only show the message.
  // Exceptions of other types pass on to the caller.
  int status = kExitFailed;
  try {
    status = RunCommand(commandLine, context);
  } catch (const std::bad_alloc&) {
    messages.ShowError("out of memory");
  } catch (const std::system_error& error) {
    messages.ShowError(std::string("cannot write to standard output: ") + error.code().message());
  }
  // Output that could not be finished turns even a successful command into a failure.
  if (!FinishStandardOutput(messages)) return kExitFailed;
  return status;
}

}  // namespace plexa::cli
