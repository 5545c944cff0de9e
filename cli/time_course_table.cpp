/*
 * Each line is built whole in one reused string and handed to the stream in a single write; the
 * header and the rows both end in Finish.
 */
#include "cli/time_course_table.h"

#include <fmt/format.h>

namespace plexa::cli {

// Without titles nothing is written and the call still succeeds. With quotes and a space as
// separator, the names A and B give "time" "A" "B".
bool TimeCourseTable::WriteHeader(const std::vector<std::string>& names) {
  if (!layout_.titles) return true;
  line_.clear();
  const char* quote = layout_.quotes ? "\"" : "";
  fmt::format_to(std::back_inserter(line_), "{0}time{0}", quote);
  for (const std::string& name : names) fmt::format_to(std::back_inserter(line_), "{0}{1}{2}{1}", layout_.separator, quote, name);
  return Finish();
}

bool TimeCourseTable::WriteRow(double time, const std::vector<double>& values) {
  line_.clear();
  fmt::format_to(std::back_inserter(line_), "{}", time);
  for (const double value : values) fmt::format_to(std::back_inserter(line_), "{}{}", layout_.separator, value);
  return Finish();
}

bool TimeCourseTable::Finish() {
  line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), out_) != line_.size()) return false;
  // A full disk may show only when the buffer is flushed, so the flush counts towards success too.
  return std::fflush(out_) == 0;
}

}  // namespace plexa::cli
