/*
 * Parses one line of the meminfo text into bytes and formats byte counts for display. A file that
 * does not open yields an empty text, which parses to nothing.
 */
#include "app/available_memory.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace plexa {

std::optional<int64_t> ParseAvailableMemory(std::string_view meminfo) {
  constexpr std::string_view kKey = "\nMemAvailable:";
  // The added newline lets the key match on the first line too. It shifts positions by one, hence
  // the - 1 below.
  const std::size_t at = ("\n" + std::string(meminfo)).find(kKey);
  if (at == std::string::npos) return std::nullopt;
  std::string_view rest = meminfo.substr(at + kKey.size() - 1);
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  int64_t kibibytes = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kibibytes);
  if (error != std::errc() || std::string_view(end, rest.data() + rest.size()).substr(0, 3) != " kB") {
    return std::nullopt;
  }
  return kibibytes * 1024;
}

std::optional<int64_t> AvailableMemoryBytes() {
  std::ifstream file("/proc/meminfo");
  std::ostringstream text;
  text << file.rdbuf();
  return ParseAvailableMemory(text.str());
}

std::string FormatBytes(int64_t bytes) {
  constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB"};
  if (bytes < 1000) return fmt::format("{} bytes", bytes);
  double value = static_cast<double>(bytes) / 1000;
  std::size_t unit = 0;
  // The limit is 999.5 because three digits would round it to 1e+03: 999600 bytes become 0.9996 MB
  // and print as "1 MB".
  while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  return fmt::format("{:.3g} {}", value, kUnits[unit]);
}

}  // namespace plexa
