#pragma once

#include <memory>
#include <string>

#include "sbml/import_blockers.h"

class SBMLDocument;

namespace plexa::sbml {

// Reads the SBML file at path and brings it into the one shape the importer
// reads, whatever its level and version:
//  - a document nested deeper than kMostXmlDepth is refused before libSBML
//    reads it;
//  - only the core and the comp package are read (the layout, render and
//    other packages are switched off: they change no kinetics); a package
//    marked required that is not read is a blocker;
//  - comp models are flattened by libSBML's converter;
//  - fast reactions are blockers (their quasi-steady state is not
//    simulated);
//  - the document is converted to Level 3 Version 2 by libSBML's strict
//    converter, which keeps every id and value and turns the parameters of
//    Level 1 and 2 kinetic laws into local parameters.
// Returns null with failure set when the file cannot be read or converted,
// or with failure empty and the packages in blockers when it needs one that
// is not read; otherwise the document, with what stops the import added to
// blockers.
std::unique_ptr<::SBMLDocument> ReadSbmlForImport(const std::string& path, ImportBlockers& blockers,
                                                  std::string& failure);

}  // namespace plexa::sbml
