#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plexa {
class Model;
}

namespace plexa::cli {

// The metabolites that names or shell patterns ("A_*", "ATP_[12],?") choose,
// in the model's metabolite order, each once; every metabolite when there is
// no pattern. A pattern that matches no metabolite is an error, returned
// as its message.
std::optional<std::string> SelectSpecies(const Model& model, const std::vector<std::string>& patterns,
                                         std::vector<int32_t>& chosen);

}  // namespace plexa::cli
