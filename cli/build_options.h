#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extension/extension_settings.h"
#include "model/scatter.h"

namespace plexa {
class Model;
}

namespace plexa::cli {

// "--mobile NAME[=RATE]": the base metabolite NAME moves with RATE.
struct MobileRequest {
  std::string name;
  double rate = 1.0;
};

// "--scatter LABEL=DIST[:AMPLITUDE]": the heterogeneity entry LABEL varies.
struct ScatterRequest {
  std::string label;
  Scatter scatter;
};

// Each parser returns an error text naming what it accepts, or nothing.
std::optional<std::string> ParseGridSize(std::string_view text, uint32_t& rows, uint32_t& columns);
std::optional<std::string> ParseMobile(std::string_view text, MobileRequest& request);
std::optional<std::string> ParseScatter(std::string_view text, ScatterRequest& request);

// Marks the requested metabolites mobile and sets the requested scatters on
// the base model; the error names an unknown metabolite or label.
std::optional<std::string> ApplyToBase(Model& base, const std::vector<MobileRequest>& mobile,
                                       const std::vector<ScatterRequest>& scatters);

}  // namespace plexa::cli
