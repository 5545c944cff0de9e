/*
 * Walks each of the model's lists once to fill hash maps from identifier to element. The maps keep
 * libSBML's own pointers, so the model must outlive the index and its lists must not change while
 * it is in use.
 */
#include "sbml/sbml_model_index.h"

#include <sbml/SBMLTypes.h>

namespace plexa::sbml {

SbmlModelIndex::SbmlModelIndex(const ::Model& model) {
  species_.reserve(model.getNumSpecies());
  speciesPositions_.reserve(model.getNumSpecies());
  for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
    const ::Species* species = model.getSpecies(i);
    // emplace keeps the first entry of a repeated identifier, in this map and in the next, so both
    // refer to the same species.
    species_.emplace(species->getId(), species);
    speciesPositions_.emplace(species->getId(), static_cast<int>(i));
  }
  for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
    compartments_.emplace(model.getCompartment(i)->getId(), model.getCompartment(i));
  }
  for (unsigned i = 0; i < model.getNumParameters(); ++i) {
    parameters_.emplace(model.getParameter(i)->getId(), model.getParameter(i));
  }
  for (unsigned i = 0; i < model.getNumFunctionDefinitions(); ++i) {
    functions_.emplace(model.getFunctionDefinition(i)->getId(), model.getFunctionDefinition(i));
  }
}

int SbmlModelIndex::SpeciesPosition(const std::string& id) const {
  const auto found = speciesPositions_.find(id);
  return found == speciesPositions_.end() ? -1 : found->second;
}

}  // namespace plexa::sbml
