#pragma once

#include <cstdio>
#include <string>

namespace plexa {
class Model;
}

namespace plexa::cli {

struct CommandContext;

// One line per step, in step order: the step's name, a tab and its rate at
// the initial state written as "%.17g". On a terminal the names have their
// control characters escaped.
void PrintInitialRates(const Model& model, std::FILE* out);

// plexa rates FILE: 0 when the file loaded, 1 when not.
int RunRates(const std::string& file, CommandContext& context);

}  // namespace plexa::cli
