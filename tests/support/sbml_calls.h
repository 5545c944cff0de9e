#pragma once

#include <sbml/SBMLTypes.h>

#include <memory>
#include <string>

#include "modelfile/model_document.h"
#include "sbml/sbml_export.h"
#include "sbml/sbml_import.h"

namespace plexa::testing {

// The SBML calls with the status's message in failure (empty on success),
// for tests that compare the words.
inline bool ImportSbml(const std::string& path, ModelDocument& document, std::string& failure) {
  const Status status = sbml::LoadSbml(path, document);
  failure = status.message();
  return status.ok();
}

inline bool SaveSbml(const ModelDocument& document, const std::string& path, std::string& failure) {
  const Status status = sbml::SaveSbml(document, path);
  failure = status.message();
  return status.ok();
}

inline std::unique_ptr<::SBMLDocument> ExportSbml(const ModelDocument& document, std::string& failure) {
  std::unique_ptr<::SBMLDocument> sbml;
  failure = sbml::ExportSbml(document, sbml).message();
  return sbml;
}

}  // namespace plexa::testing
