#pragma once

#include <string>
#include <vector>

namespace plexa {

class Model;

// Names that more than one record of a kind carries, each listed once in
// the order of its first repetition. Every unit of an extension repeats
// them, and the simulator cannot tell such records apart by name.
struct DuplicateNames {
  std::vector<std::string> compartments;
  std::vector<std::string> metabolites;
  std::vector<std::string> steps;

  bool Empty() const { return compartments.empty() && metabolites.empty() && steps.empty(); }
};

DuplicateNames FindDuplicateNames(const Model& model);

}  // namespace plexa
