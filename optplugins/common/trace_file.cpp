/*
 * Writes the optional trace of a run. Start decides once whether tracing is on; WriteLine then
 * builds a whole line in memory and holds the file open only while appending it.
 */
#include "optplugins/common/trace_file.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace plexa::optplugin {
namespace {

void AppendField(std::string& line, unsigned value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  line.append(buffer, end);
  line += ' ';
}

// "%lg": general format with 6 significant digits. to_chars gives printf's
// text in the C locale, so the host's locale cannot change the decimal point.
void AppendField(std::string& line, double value) {
  // Six significant digits take at most 13 characters, as in -1.23457e-100, so the buffer suffices
  // and the error code can go unchecked.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
  line.append(buffer, end);
  line += ' ';
}

}  // namespace

void TraceFile::Start() {
  on_ = false;
  // Opening for reading cannot create the file, whereas "w" would, so the probe has to come first.
  std::FILE* probe = std::fopen(kFileName, "r");
  if (probe == nullptr) return;
  std::fclose(probe);
  on_ = true;
  std::FILE* emptied = std::fopen(kFileName, "w");
  if (emptied != nullptr) std::fclose(emptied);
}

// Iteration 3 with leading values 0.5 and 1 and vector {2} gives "3 0.5 1 2 " and a newline; the
// last field keeps its space.
void TraceFile::WriteLine(unsigned iteration, std::initializer_list<double> leading,
                          std::span<const double> vector) const {
  if (!on_) return;
  std::string line;
  AppendField(line, iteration);
  for (double value : leading) AppendField(line, value);
  for (double value : vector) AppendField(line, value);
  line += '\n';
  std::FILE* file = std::fopen(kFileName, "a");
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace plexa::optplugin
