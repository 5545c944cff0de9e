#pragma once

#include <string_view>
#include <vector>

namespace plexa::cli {

// The fields of one line of a tab-separated table, empty ones included.
std::vector<std::string_view> TabFields(std::string_view line);

}  // namespace plexa::cli
