#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/status.h"

namespace plexa {

class ModelDocument;

// The two formats a document is read from and written to.
enum class FileFormat { ModelFile, Sbml };

// By the file name's extension: ".xml" and ".sbml" (in any case) are SBML,
// every other name a model file.
FileFormat FileFormatOf(std::string_view path);

// "zym" or "sbml", as an option names a format; nothing for another text.
std::optional<FileFormat> ParseFileFormat(std::string_view name);

// ModelDocument::LoadFile and SaveFile in either format.
Status LoadInFormat(ModelDocument& document, const std::string& path, FileFormat format);
Status SaveInFormat(ModelDocument& document, const std::string& path, FileFormat format);

}  // namespace plexa
