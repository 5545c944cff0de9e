#pragma once

#include <string>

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
// Returns false, with document reset, when the file cannot be read or uses
// what the model file cannot express; failure then names the cause, or
// lists every such element with its identifier.
bool LoadSbml(const std::string& path, ModelDocument& document, std::string& failure);

}  // namespace plexa::sbml
