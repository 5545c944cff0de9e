#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plexa {

// The memory the system can give to a new program without swapping: the
// "MemAvailable:" line of /proc/meminfo, in bytes. Nothing when the line
// cannot be read.
std::optional<int64_t> AvailableMemoryBytes();

// The same from the text of a meminfo file.
std::optional<int64_t> ParseAvailableMemory(std::string_view meminfo);

// A figure of memory or file size as people read it: "950 bytes", "1.5 kB",
// "286 MB", "8.2 GB", with three significant digits in powers of 1000.
std::string FormatBytes(int64_t bytes);

}  // namespace plexa
