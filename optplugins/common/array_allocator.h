#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace plexa::optplugin {

// Allocates the work arrays of OptDLLCreateArrays in order and remembers the
// code of the first allocation that failed; the allocations after it are
// skipped. A negative count fails like an allocation that cannot be had.
class ArrayAllocator {
 public:
  template <typename T>
  void Allocate(std::vector<T>& array, std::int64_t count, int code) {
    if (failedCode_ != 0) return;
    if (count < 0) {
      failedCode_ = code;
      return;
    }
    try {
      array.assign(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
      failedCode_ = code;
    } catch (const std::length_error&) {
      failedCode_ = code;
    }
  }

  // 0 when every allocation succeeded, else the code of the failed one.
  int FailedCode() const { return failedCode_; }

 private:
  int failedCode_ = 0;
};

// Frees the memory of an array, not only its elements.
template <typename T>
void Free(std::vector<T>& array) {
  std::vector<T>().swap(array);
}

}  // namespace plexa::optplugin
