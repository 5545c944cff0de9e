#pragma once

#include <string>

namespace plexa {

class ModelDocument;

// ModelDocument::Load, which is silent about a file that cannot be opened at
// all; that case is told here: on failure openFailure holds the system's
// reason ("No such file or directory") when the file could not be opened,
// and is empty when the document has shown its own messages.
bool LoadBaseFile(ModelDocument& document, const std::string& path, std::string& openFailure);

}  // namespace plexa
