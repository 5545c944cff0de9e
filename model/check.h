#pragma once

// PLEXA_CHECK(condition, "the broken rule") states a caller's obligation: a
// condition that only a bug can make false, never bad input (bad input is a
// failed Status). It is always on, in release builds too: a broken rule
// prints "plexa: internal error at FILE:LINE: RULE" on standard error and
// aborts, so the bug is never silent and no result computed past it is
// written. It cannot go through the run's message sink, as a broken rule may
// be that there is none.
#define PLEXA_CHECK(condition, rule) \
  ((condition) ? static_cast<void>(0) : ::plexa::CheckFailed(__FILE__, __LINE__, rule))

namespace plexa {

[[noreturn]] void CheckFailed(const char* file, int line, const char* rule);

}  // namespace plexa
