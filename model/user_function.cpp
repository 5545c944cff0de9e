/*
 * Checks and links a user function's tokens with the linker that rate formulas use, but under
 * FunctionRules.
 */
#include "model/user_function.h"

#include "model/formula_linker.h"

namespace plexa {

int UserFunction::Link() {
  const detail::LinkOutcome outcome = detail::FormulaLinker<FunctionNode>(nodes, detail::FunctionRules).Link();
  errorCount_ = outcome.errorCount;
  errorPosition_ = outcome.errorPosition;
  return errorCount_;
}

}  // namespace plexa
