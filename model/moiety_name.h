#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plexa {

struct MoietyTerm {
  std::string_view metaboliteName;
  // The stored single-precision coefficient of the conservation relation.
  float coefficient;
};

// The text of one conservation relation: each term is a separator (" " for
// the first, "+" for later ones, each followed by a space), the coefficient
// unless it is 1 (a negative coefficient replaces the separator by "- ",
// followed by its magnitude unless that is 1; coefficients print as
// "%3.1f*"), then the metabolite name and a space. So A + B + C gives
// "  A + B + C " and -A + 2B gives "- A + 2.0*B ".
std::string MoietyName(const std::vector<MoietyTerm>& terms);

}  // namespace plexa
