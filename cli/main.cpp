#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/registry_defaults.h"
#include "app/version.h"
#include "cli/stderr_message_sink.h"
#include "model/kinetic_type_database.h"

namespace {

std::string VersionLine() {
  const plexa::VersionNumbers& version = plexa::ProgramVersion();
  return fmt::format("plexa {}.{}.{}", version.major, version.minor, version.release);
}

}  // namespace

int main(int argc, char** argv) {
  plexa::cli::StderrMessageSink messages;
  plexa::SetMessageSink(&messages);

  CLI::App app{"Plexa replicates one kinetic model over many coupled units."};
  app.set_version_flag("--version", VersionLine());
  CLI11_PARSE(app, argc, argv);

  plexa::ProcessDefaults().Read();
  plexa::ProcessKineticTypes().FillBuiltIn();
  const int status = 0;
  plexa::ProcessKineticTypes().Clear();
  return status;
}
