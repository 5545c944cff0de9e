#pragma once

#include <cstdint>
#include <string_view>

namespace plexa {

// The unit a metabolite of an extended model belongs to, read from the
// suffix the extension gives its name: "_r,c" a grid cell (1-based row and
// column), "_n" a soup unit (1-based), "_ext" the external unit. A name
// without such a suffix belongs to no unit.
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

}  // namespace plexa
