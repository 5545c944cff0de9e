#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace plexa::cli {

// The layout of a time-course table, from the model file's settings.
struct TableLayout {
  char separator = ' ';
  // A header line with "time" and the metabolite names.
  bool titles = true;
  // Names in the header between double quotes.
  bool quotes = false;
};

// Writes a time course row by row as it is computed: a "time" column, then
// one column per metabolite. Numbers are written in the shortest form that
// reads back to the same double, independent of the locale. Each row is
// flushed when it is complete, so a run that stops leaves whole lines.
class TimeCourseTable {
 public:
  TimeCourseTable(std::FILE* out, TableLayout layout) : out_(out), layout_(layout) {}

  // Each returns false when the write failed (errno tells why).
  bool WriteHeader(const std::vector<std::string>& names);
  bool WriteRow(double time, const std::vector<double>& values);

 private:
  bool Finish();

  std::FILE* out_;
  TableLayout layout_;
  std::string line_;
};

}  // namespace plexa::cli
