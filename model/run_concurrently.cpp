/*
 * Runs two callables side by side, the second on a helper thread and the first on the calling
 * thread, and holds their exceptions back until both have ended.
 */
#include "model/run_concurrently.h"

#include <exception>
#include <system_error>
#include <thread>

namespace plexa {

void RunConcurrently(const std::function<void()>& first, const std::function<void()>& second) {
  std::exception_ptr secondFailure;
  std::thread helper;
  try {
    helper = std::thread([&second, &secondFailure] {
      try {
        second();
      } catch (...) {
        secondFailure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    first();
    second();
    return;
  }
  std::exception_ptr firstFailure;
  try {
    first();
  } catch (...) {
    firstFailure = std::current_exception();
  }
  // Joining comes before either rethrow, because the helper still uses second and secondFailure by
  // reference.
  helper.join();
  if (firstFailure) std::rethrow_exception(firstFailure);
  if (secondFailure) std::rethrow_exception(secondFailure);
}

void SplitInHalves(int64_t count, const std::function<void(int64_t first, int64_t end)>& work) {
  // A count of 5 gives [0, 2) and [2, 5); a count of 1 still calls work for the empty range [0,
  // 0).
  const int64_t middle = count / 2;
  RunConcurrently([&] { work(0, middle); }, [&] { work(middle, count); });
}

}  // namespace plexa
