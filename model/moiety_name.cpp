#include "model/moiety_name.h"

#include <charconv>
#include <cmath>

namespace plexa {
namespace {

// "%3.1f" without the process locale: to_chars rounds exactly as printf
// does, and every result already has at least three characters.
void AppendOneDecimal(std::string& name, float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 1);
  name.append(text, result.ptr);
}

}  // namespace

// Appends piece by piece: a model of a million units names a million
// moieties, and temporary strings per term would cost more than the text.
std::string MoietyName(const std::vector<MoietyTerm>& terms) {
  std::string name;
  bool first = true;
  for (const MoietyTerm& term : terms) {
    const char separator = first ? ' ' : '+';
    first = false;
    const float g = term.coefficient;
    if (g == 1.0f) {
      name += separator;
      name += ' ';
    } else if (g == -1.0f) {
      name += "- ";
    } else if (g > 0.0f) {
      name += separator;
      name += ' ';
      AppendOneDecimal(name, g);
      name += '*';
    } else {
      name += "- ";
      AppendOneDecimal(name, std::fabs(g));
      name += '*';
    }
    name += term.metaboliteName;
    name += ' ';
  }
  return name;
}

}  // namespace plexa
