#pragma once

#include <optional>
#include <string>

#include "app/file_formats.h"

namespace plexa::cli {

struct CommandContext;

// plexa convert IN OUT: loads IN and saves it to OUT, a model file in the
// newest layout or SBML, each in the format named or else by its
// extension. 0 when both succeeded; 1 when the load failed (OUT is not
// written) or the save failed. "-" as IN reads standard input, as OUT writes
// standard output.
int RunConvert(const std::string& input, const std::string& output, std::optional<FileFormat> from,
               std::optional<FileFormat> to, CommandContext& context);

}  // namespace plexa::cli
