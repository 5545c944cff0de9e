#include "cli/heatmap_layout.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "model/unit_names.h"

namespace plexa::cli {
namespace {

constexpr int kMaxGridSide = 1024;
constexpr int kMaxSoupUnits = 16385;

}  // namespace

std::optional<std::string> LayOutHeatmap(const Model& model, const std::string& name, HeatmapLayout& layout) {
  struct Copy {
    int32_t metabolite;
    UnitOfName unit;
  };
  std::vector<Copy> cells, soupUnits;
  for (int32_t m = 0; m < model.metaboliteCount; ++m) {
    const UnitOfName unit = UnitOfMetabolite(model, m);
    if (unit.baseName != name) continue;
    if (unit.kind == UnitOfName::Kind::Cell) cells.push_back({m, unit});
    if (unit.kind == UnitOfName::Kind::Soup) soupUnits.push_back({m, unit});
  }
  layout = HeatmapLayout{};
  if (!cells.empty()) {
    for (const Copy& copy : cells) {
      layout.rows = std::max(layout.rows, copy.unit.row);
      layout.columns = std::max(layout.columns, copy.unit.column);
    }
    // Names that look like cells of a grid larger than any the extension
    // builds are not a grid to draw.
    if (layout.rows > kMaxGridSide || layout.columns > kMaxGridSide) {
      return "--heatmap: the copies of " + name + " do not form a grid of at most 1024 x 1024 cells";
    }
    for (const Copy& copy : cells) {
      layout.metabolites.push_back(copy.metabolite);
      layout.cells.push_back(static_cast<int64_t>(copy.unit.row - 1) * layout.columns + copy.unit.column - 1);
    }
    return std::nullopt;
  }
  if (soupUnits.empty()) return "--heatmap: the model has no copy of " + name + " in grid cells or soup units";
  int units = 0;
  for (const Copy& copy : soupUnits) units = std::max(units, copy.unit.index);
  if (units > kMaxSoupUnits) return "--heatmap: the copies of " + name + " number more than 16385 units";
  // A square, so that every unit gets a cell large enough to see: a bar of
  // 16385 units would give each a twentieth of a pixel.
  layout.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(units))));
  layout.rows = (units + layout.columns - 1) / layout.columns;
  for (const Copy& copy : soupUnits) {
    layout.metabolites.push_back(copy.metabolite);
    layout.cells.push_back(copy.unit.index - 1);
  }
  return std::nullopt;
}

}  // namespace plexa::cli
