#pragma once

#include <cstddef>

namespace plexa {

// Makes the memory pages of bytes at data present and writable, on two
// threads. The first write to a fresh page makes the kernel find and zero
// it, which costs more than filling a record; the records of an extended
// model take gigabytes, and filling them one by one would pay that price on
// one core. Memory that is already present is left as it is; where the
// kernel cannot populate pages ahead, nothing happens and they come on
// first use as always.
void PopulatePages(void* data, std::size_t bytes);

}  // namespace plexa
