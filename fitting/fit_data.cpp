/*
 * Reads a text file of measurements into rows of doubles that all have the same width. Each line
 * is split into views of the line buffer, and its fields are converted before the next line
 * replaces that buffer. The first line with content may fail conversion and pass as titles; after
 * it, a failing field ends the read with a message.
 */
#include "fitting/fit_data.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

namespace plexa {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  if (separator == ' ') {
    std::size_t start = line.find_first_not_of(" \t");
    while (start != std::string_view::npos) {
      const std::size_t end = line.find_first_of(" \t", start);
      fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
      start = end == std::string_view::npos ? end : line.find_first_not_of(" \t", end);
    }
    return fields;
  }
  // Empty fields are kept here, so "1,,3" gives three fields and a separator at the end of the
  // line adds an empty last one.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\"");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\"") - start + 1);
}

// A field as a number: NaN when it is empty, nothing when it is not a
// number.
std::optional<double> FieldValue(std::string_view field) {
  field = Trimmed(field);
  if (field.empty()) return kMissing;
  // std::from_chars accepts a minus sign but no leading plus.
  if (field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field has to be consumed: "1.5x" converts to 1.5 but stops at the x, so it is no
  // number.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

std::variant<FitData, std::string> ReadFitData(const std::string& path, char separator, uint32_t lines,
                                               int32_t columns) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return fmt::format("cannot read the data file {}: {}", path, std::strerror(errno));
  FitData data;
  data.columns = columns;
  std::string line;
  int64_t lineNumber = 0;
  bool titlesAllowed = true;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines still count in lineNumber, and blank lines ahead of the titles do not use up
    // titlesAllowed.
    if (Trimmed(line).empty()) continue;
    const std::vector<std::string_view> fields = SplitFields(line, separator);
    std::vector<double> row;
    row.reserve(static_cast<std::size_t>(columns));
    bool numbers = true;
    for (const std::string_view field : fields) {
      const std::optional<double> value = FieldValue(field);
      if (!value) {
        numbers = false;
        break;
      }
      row.push_back(*value);
    }
    if (!numbers && titlesAllowed) {
      titlesAllowed = false;
      continue;
    }
    titlesAllowed = false;
    if (!numbers) return fmt::format("{}:{}: a field is not a number", path, lineNumber);
    // Checked before the resize below, which would silently cut surplus fields.
    if (static_cast<int32_t>(row.size()) > columns) {
      return fmt::format("{}:{}: {} fields where the task's items name {} columns", path, lineNumber, row.size(),
                         columns);
    }
    // Short rows are padded: with 4 columns "1,2" becomes 1, 2, NaN, NaN, so callers can index
    // every column.
    row.resize(static_cast<std::size_t>(columns), kMissing);
    data.rows.push_back(std::move(row));
    if (lines > 0 && data.rows.size() == lines) break;
  }
  // Reaching the end of the file does not set badbit, so this catches read errors only.
  if (file.bad()) return fmt::format("cannot read the data file {}: {}", path, std::strerror(errno));
  if (data.rows.empty()) return fmt::format("the data file {} holds no data line", path);
  return data;
}

}  // namespace plexa
