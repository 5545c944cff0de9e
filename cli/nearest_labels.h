#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plexa::cli {

// The accepted labels nearest to a mistyped one, for the usage error:
// at most count of them, fewest single-character edits first (insertions,
// deletions, substitutions: Levenshtein distance), ties in the order given.
std::vector<std::string> NearestLabels(std::string_view wanted, const std::vector<std::string>& accepted,
                                       std::size_t count = 3);

}  // namespace plexa::cli
