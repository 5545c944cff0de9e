/*
 * Reports a broken rule on standard error, then aborts without returning to its caller.
 */
#include "model/check.h"

#include <cstdio>
#include <cstdlib>

namespace plexa {

void CheckFailed(const char* file, int line, const char* rule) {
  std::fprintf(stderr, "plexa: internal error at %s:%d: %s\n", file, line, rule);
  std::fflush(stderr);
  std::abort();
}

}  // namespace plexa
