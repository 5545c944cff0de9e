/*
 * Gives a step's equation, composed from metabolite names on demand or read from the stored texts,
 * empty past their end.
 */
#include "model/equations.h"

#include <string>

#include "model/model.h"

namespace plexa {

std::string Model::Equation(int32_t s) const {
  if (!equationsFromNames) return static_cast<std::size_t>(s) < equations.size() ? equations[s].str() : std::string();
  std::string text;
  ComposeEquation(steps[s], metabolites, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace plexa
