#include "model/equations.h"

#include <string>

#include "model/model.h"

namespace plexa {

std::string Model::Equation(int32_t s) const {
  const Step& step = steps[s];
  if (!equationsFromNames) return step.equation.str();
  std::string text;
  ComposeEquation(step, metabolites, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace plexa
