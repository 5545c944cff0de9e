#pragma once

#include <initializer_list>
#include <span>

namespace plexa::optplugin {

// The debugging trace "debugopt.dat" in the host's current directory. The
// user switches it on by creating the file; a run never creates it, empties
// it at its start and appends one line at a time, so the file stays readable
// while the host runs. Failures to open it are ignored: a run never fails
// because of the trace.
class TraceFile {
 public:
  static constexpr const char* kFileName = "debugopt.dat";

  // At the start of a run: tracing is on for the run exactly when the file
  // exists and can be read; then it is emptied.
  void Start();
  bool IsOn() const { return on_; }
  void Off() { on_ = false; }

  // Appends "%u " with the iteration, "%lg " with each leading value and each
  // element of vector, then a newline, formatted as in the C locale whatever
  // the host's locale.
  void WriteLine(unsigned iteration, std::initializer_list<double> leading, std::span<const double> vector) const;

 private:
  bool on_ = false;
};

}  // namespace plexa::optplugin
