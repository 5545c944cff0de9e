/*
 * Picks a format from a file name or an option's text and sends loading and saving to the matching
 * reader or writer. LoadInFormat and SaveInFormat take the format as given and do not look at the
 * path's extension.
 */
#include "app/file_formats.h"

#include "modelfile/model_document.h"
#include "sbml/sbml_export.h"
#include "sbml/sbml_import.h"

namespace plexa {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // Only the text is lowered, so ending must be passed in lower case; ".XML" then matches
    // ".xml".
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

FileFormat FileFormatOf(std::string_view path) {
  const bool sbml = EndsWithIgnoringCase(path, ".xml") || EndsWithIgnoringCase(path, ".sbml");
  return sbml ? FileFormat::Sbml : FileFormat::ModelFile;
}

std::optional<FileFormat> ParseFileFormat(std::string_view name) {
  // The match is exact, so "SBML" gives nothing.
  if (name == "zym") return FileFormat::ModelFile;
  if (name == "sbml") return FileFormat::Sbml;
  return std::nullopt;
}

Status LoadInFormat(ModelDocument& document, const std::string& path, FileFormat format) {
  return format == FileFormat::ModelFile ? document.LoadFile(path) : sbml::LoadSbml(path, document);
}

Status SaveInFormat(ModelDocument& document, const std::string& path, FileFormat format) {
  return format == FileFormat::ModelFile ? document.SaveFile(path) : sbml::SaveSbml(document, path);
}

}  // namespace plexa
