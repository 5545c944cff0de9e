#include "model/moiety_name.h"

#include <charconv>
#include <cmath>

namespace plexa {
namespace {

// "%3.1f" without the process locale: to_chars rounds exactly as printf
// does, and every result already has at least three characters.
std::string OneDecimal(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

}  // namespace

std::string MoietyName(const std::vector<MoietyTerm>& terms) {
  std::string name;
  bool first = true;
  for (const MoietyTerm& term : terms) {
    const std::string separator = first ? " " : "+";
    first = false;
    const float g = term.coefficient;
    if (g == 1.0f) {
      name += separator + " ";
    } else if (g == -1.0f) {
      name += "- ";
    } else if (g > 0.0f) {
      name += separator + " " + OneDecimal(g) + "*";
    } else {
      name += "- " + OneDecimal(std::fabs(g)) + "*";
    }
    name += term.metaboliteName;
    name += ' ';
  }
  return name;
}

}  // namespace plexa
