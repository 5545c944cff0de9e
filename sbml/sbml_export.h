#pragma once

#include <memory>
#include <string>

#include "model/status.h"

// libSBML as Debian builds it: its classes in the global namespace.
class SBMLDocument;

namespace plexa {
class ModelDocument;
}

namespace plexa::sbml {

// The model of document as SBML Level 3 Version 2 core: compartments with
// their volumes; species with their initial concentrations, Fixed ones (and
// those of types without meaning) as constant boundary species; one reaction
// per step with its substrates and products (a metabolite listed twice has
// stoichiometry 2), its modifiers, and its rate law as the kinetic law,
// whose local parameters carry the kinetic type's parameter names. The title
// is the model's name; units of the settings that SBML can express become
// the model's units. Moieties are left out: SBML tools derive them.
// Identifiers are the record names made valid and unique; each element's
// name is the record's own. On failure sbml is null and the status says why.
Status ExportSbml(const ModelDocument& document, std::unique_ptr<::SBMLDocument>& sbml);

// ExportSbml written to path as the model file is saved (through a
// temporary file beside a plain file, so a failed write leaves what was
// there), element by element.
Status SaveSbml(const ModelDocument& document, const std::string& path);

}  // namespace plexa::sbml
