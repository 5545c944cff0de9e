#pragma once

#include <cstdio>
#include <string>

namespace plexa {
class ModelDocument;
}

namespace plexa::cli {

struct CommandContext;

// "%d metabolites, %d steps, %d compartments", then the title, the
// compartments, metabolites, moieties and steps (each with its rate at the
// initial state) of the document's model and
// the labels that build --scatter accepts, as text or as one JSON object.
// Text for a terminal has its control characters escaped; JSON gives the
// counts as numbers and infinities and NaN as "inf", "-inf" and "nan".
void PrintModelInfo(const ModelDocument& document, bool json, std::FILE* out);

// plexa info FILE [--json]: 0 when the file loaded, 1 when not. FILE "-"
// reads standard input.
int RunInfo(const std::string& file, bool json, CommandContext& context);

}  // namespace plexa::cli
