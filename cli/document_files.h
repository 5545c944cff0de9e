#pragma once

#include <string>

namespace plexa {
class ModelDocument;
}

namespace plexa::cli {

class StderrMessageSink;

// ModelDocument::Load and Save, each ending a failure with one error line
// that names the file and the cause, after the document's own messages.
// "-" as the path reads standard input, or writes standard output.
bool LoadDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages);
bool SaveDocument(ModelDocument& document, const std::string& path, StderrMessageSink& messages);

}  // namespace plexa::cli
