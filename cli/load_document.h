#pragma once

#include <string>

namespace plexa {
class ModelDocument;
}

namespace plexa::cli {

class StderrMessageSink;

// ModelDocument::Load, which stays silent about a file that cannot be opened
// at all: on a terminal that case gets an error line of its own.
bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages);

}  // namespace plexa::cli
