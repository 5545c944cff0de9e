#pragma once

#include <string>

#include "model/status.h"

namespace plexa {
class ModelDocument;
}

namespace plexa::sbml {

// Reads an SBML file (any level and version) into document, which is reset
// first and keeps its default settings, for the models the model file can
// express:
//  - compartments of constant size; species with their initial
//    concentration (or amount divided by the size), constant or boundary
//    species as Fixed metabolites;
//  - one step per reaction, a species with stoichiometry n listed n times;
//    calls of function definitions are expanded, and so are initial
//    assignments where libSBML can;
//  - a kinetic law that is exactly one of the built-in rate laws over its
//    local parameters (as a model file exported to SBML writes them) takes
//    that type; every other becomes a user-defined type whose formula is the
//    law (see TranslateKineticLaw), one type per distinct formula and shape,
//    named "SBML law 1", "SBML law 2", ...
// Names are the elements' names, else their identifiers; a name that clashes
// with an earlier one of its kind gets a suffix, with a note. The model then
// runs the structural analysis like every loaded file.
//
// The messages go to the document's sink, the new user-defined types into its
// database, but only when the import succeeds.
//
// Fails, with document reset and its database as it was, when the file
// cannot be read or uses what the model file cannot express; the status then
// names the cause, or lists every such element with its identifier.
Status LoadSbml(const std::string& path, ModelDocument& document);

}  // namespace plexa::sbml
