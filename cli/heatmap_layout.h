#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plexa {
class Model;
}

namespace plexa::cli {

// Where the copies of one metabolite sit in a picture of the units: the
// cells of a grid (a grid or grid-in-soup model, copies named "NAME_r,c"),
// or for a soup of N units ("NAME_n") a square of C = ceil(sqrt(N)) columns
// and ceil(N / C) rows, unit n in cell n - 1 row by row, the cells past N
// left empty.
struct HeatmapLayout {
  int rows = 0;
  int columns = 0;
  std::vector<int32_t> metabolites;
  // The cell of each metabolite, row by row from 0.
  std::vector<int64_t> cells;
};

// An error message when the model has no copy of name in a grid cell or a
// soup unit.
std::optional<std::string> LayOutHeatmap(const Model& model, const std::string& name, HeatmapLayout& layout);

}  // namespace plexa::cli
