#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/build_command.h"

namespace plexa {
class Model;
class ModelDocument;
}  // namespace plexa

namespace plexa::cli {

class StderrMessageSink;

// Builds the extended model of a build command in memory, to the last
// digit as `plexa build` saves it and a later command loads it: the base
// is loaded from its file, the requests applied, the model extended with a
// random source of its own (seeded as --seed seeds it) and then passed
// through the text of the file it would be, since the file's number format
// is what the later command reads. Nothing is written unless asked to.
class InMemoryBuild {
 public:
  // Changes the base after the command's requests and before the build:
  // a scan's values; the message of a value that cannot be set.
  using BaseChange = std::function<std::optional<std::string>(Model& base)>;

  explicit InMemoryBuild(BuildCommand command) : command_(std::move(command)) {}

  // Fills document with the build of seed (the command's own seed when
  // none is given). False, after the messages, when the base did not load,
  // a request or change was refused (usage, with the message) or the model
  // would not fit. keep, when not empty, names a file the model is also
  // written to, byte for byte as plexa build writes it.
  bool Build(std::optional<uint32_t> seed, const BaseChange& change, ModelDocument& document,
             StderrMessageSink& messages, std::string& usage, const std::string& keep = {}) const;

  const BuildCommand& Command() const { return command_; }

 private:
  BuildCommand command_;
};

}  // namespace plexa::cli
