/*
 * Splits a line at each tab into views of the caller's characters; n tabs give n+1 fields.
 */
#include "cli/tab_fields.h"

namespace plexa::cli {

std::vector<std::string_view> TabFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line = line.substr(tab + 1);
  }
}

}  // namespace plexa::cli
