#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plexa::cli {

// The memory the system can give to a new program without swapping: the
// "MemAvailable:" line of /proc/meminfo, in bytes. Nothing when the line
// cannot be read.
std::optional<int64_t> AvailableMemoryBytes();

// The same from the text of a meminfo file.
std::optional<int64_t> ParseAvailableMemory(std::string_view meminfo);

}  // namespace plexa::cli
