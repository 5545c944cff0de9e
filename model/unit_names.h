#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plexa {

class Model;

// The unit structure of an extended model, written once: the extension
// names every copy of a base compartment, metabolite and step by its base
// name and the suffix of its unit, and everything that needs to know which
// unit a record belongs to reads it back from that suffix here.
//
//   "_r,c"  grid cell in row r, column c (both from 1)
//   "_n"    soup unit n (from 1)
//   "_ext"  the external unit of a soup or of a grid in a soup
//
// A name without such a suffix belongs to no unit: a base model's records,
// the compartments a single-unit soup shares, and the transport steps,
// which link two units.

// The suffix of the grid cell at row and column, both counted from 0.
std::string CellSuffix(int64_t row, int64_t column);
// The suffix of soup unit `unit`, where unit 0 is the external one.
std::string SoupSuffix(int64_t unit);

// The unit a name belongs to, read from its suffix.
struct UnitOfName {
  enum class Kind { None, Cell, Soup, External };
  Kind kind = Kind::None;
  int32_t row = 0;
  int32_t column = 0;
  // The soup unit's number.
  int32_t index = 0;
  // The name without its suffix.
  std::string_view baseName;

  // One number per distinct unit, equal for names of the same unit.
  int64_t Key() const;
};

UnitOfName ParseUnitName(std::string_view name);

// The unit of a model's metabolite or step, by its name.
UnitOfName UnitOfMetabolite(const Model& model, int32_t metabolite);
UnitOfName UnitOfStep(const Model& model, int32_t step);

}  // namespace plexa
