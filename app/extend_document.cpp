/*
 * Cuts a path down to its file name and replaces a document's model by its extension.
 */
#include "app/extend_document.h"

#include "modelfile/model_document.h"

namespace plexa {

std::string BaseFileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

bool ExtendDocument(ModelDocument& document, ExtensionSettings& settings, RandomVariates& random,
                    const BuildProgress& progress) {
  // The build fills a separate model, so a refused build leaves document.model in place.
  Model extended;
  if (!BuildExtendedModel(document.model, settings, random, extended, progress)) return false;
  document.model = std::move(extended);
  return true;
}

}  // namespace plexa
