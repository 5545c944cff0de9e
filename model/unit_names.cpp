/*
 * Turns a unit's position into a name suffix and reads a name back into its unit and base name.
 * Parsing splits at the last underscore and gives back the whole name with Kind::None unless the
 * suffix matches one form completely.
 */
#include "model/unit_names.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>

#include "model/model.h"

namespace plexa {
namespace {

// A positive decimal number that fills the whole text.
bool ParseCount(std::string_view text, int32_t& value) {
  // "03" is refused here; from_chars accepts a minus sign, so "-3" fails only at the value > 0
  // test.
  if (text.empty() || text.front() == '0') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

constexpr std::string_view kExternalSuffix = "ext";

}  // namespace

std::string CellSuffix(int64_t row, int64_t column) { return fmt::format(FMT_COMPILE("_{},{}"), row + 1, column + 1); }

std::string SoupSuffix(int64_t unit) {
  return unit == 0 ? "_" + std::string(kExternalSuffix) : fmt::format(FMT_COMPILE("_{}"), unit);
}

int64_t UnitOfName::Key() const {
  // Kind starts at bit 60, row or soup index at bit 30, column at bit 0: "_2,3" gives 1<<60 |
  // 2<<30 | 3. Names without a unit all give 0.
  const int64_t first = kind == Kind::Soup ? index : row;
  return (static_cast<int64_t>(kind) << 60) | (first << 30) | column;
}

// baseName is a view into name, whose text must outlive the result.
UnitOfName ParseUnitName(std::string_view name) {
  UnitOfName unit;
  unit.baseName = name;
  const std::size_t underscore = name.rfind('_');
  if (underscore == std::string_view::npos || underscore == 0) return unit;
  const std::string_view suffix = name.substr(underscore + 1);
  const std::string_view base = name.substr(0, underscore);
  if (suffix == kExternalSuffix) {
    unit.kind = UnitOfName::Kind::External;
    unit.baseName = base;
    return unit;
  }
  const std::size_t comma = suffix.find(',');
  if (comma == std::string_view::npos) {
    if (!ParseCount(suffix, unit.index)) return unit;
    unit.kind = UnitOfName::Kind::Soup;
    unit.baseName = base;
    return unit;
  }
  if (!ParseCount(suffix.substr(0, comma), unit.row) || !ParseCount(suffix.substr(comma + 1), unit.column)) {
    // In "x_2,b" the row is already stored when the column fails; Key() reads both even for
    // Kind::None, so they return to 0.
    unit.row = unit.column = 0;
    return unit;
  }
  unit.kind = UnitOfName::Kind::Cell;
  unit.baseName = base;
  return unit;
}

UnitOfName UnitOfMetabolite(const Model& model, int32_t metabolite) {
  return ParseUnitName(model.metabolites[metabolite].name.view());
}

UnitOfName UnitOfStep(const Model& model, int32_t step) { return ParseUnitName(model.steps[step].name.view()); }

}  // namespace plexa
