#pragma once

#include <string>
#include <unordered_map>

class Model;
class Species;
class Compartment;
class Parameter;
class FunctionDefinition;

namespace plexa::sbml {

// The model's elements by identifier, built once: libSBML's own look-ups
// search their lists from the start, which made an import of many species
// quadratic.
class SbmlModelIndex {
 public:
  explicit SbmlModelIndex(const ::Model& model);

  const ::Species* Species(const std::string& id) const { return Find(species_, id); }
  const ::Compartment* Compartment(const std::string& id) const { return Find(compartments_, id); }
  const ::Parameter* Parameter(const std::string& id) const { return Find(parameters_, id); }
  const ::FunctionDefinition* Function(const std::string& id) const { return Find(functions_, id); }
  // The index of a species in the model's list, or -1.
  int SpeciesPosition(const std::string& id) const;

 private:
  template <typename T>
  static const T* Find(const std::unordered_map<std::string, const T*>& map, const std::string& id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
  }

  std::unordered_map<std::string, const ::Species*> species_;
  std::unordered_map<std::string, int> speciesPositions_;
  std::unordered_map<std::string, const ::Compartment*> compartments_;
  std::unordered_map<std::string, const ::Parameter*> parameters_;
  std::unordered_map<std::string, const ::FunctionDefinition*> functions_;
};

}  // namespace plexa::sbml
