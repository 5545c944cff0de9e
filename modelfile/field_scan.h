#pragma once

// Numeric fields of the model file, scanned exactly as the C scanf patterns
// of the format ("Points=%d\n", "Node=%d,%d\n", "Param%*d=%lf\n") would scan
// them from the first character of a line, but independent of the process
// locale and without copying the line:
//
//  - a literal character of the pattern must match the text exactly (the
//    key is case-sensitive);
//  - white space in the pattern matches any run of blanks, tabs, CR, VT and
//    FF in the text, and so does the space skipped before each number;
//  - "%d" and "%hd" read a signed decimal integer, "%u" an unsigned one (a
//    leading '-' negates it modulo 2^32, as strtoul does), "%lf", "%le" and
//    "%lg" a double in any form strtod accepts in the C locale (fixed,
//    exponent, hexadecimal, inf, nan); '*' after '%' skips the value;
//  - characters after the last conversion are ignored.
//
// The result is the number of values stored, or -1 when the end of the text
// (the NUL) comes before the first conversion, as with scanf.
//
// Two choices where C leaves the behaviour open or undefined:
//  - a scan stays on its own line: where a number is missing before the LF,
//    it does not continue onto the next line but stops there (a matching
//    failure), unless that LF is the last character of the buffer, where it
//    reports the end of the text;
//  - an integer outside the range of its target converts nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace plexa {

// The target of one conversion; built by ScanLine from its arguments.
struct ScanTarget {
  enum class Kind { Int32, Int16, UInt32, Double };
  Kind kind;
  void* address;
};

inline ScanTarget ScanTargetOf(int32_t& value) { return {ScanTarget::Kind::Int32, &value}; }
inline ScanTarget ScanTargetOf(int16_t& value) { return {ScanTarget::Kind::Int16, &value}; }
inline ScanTarget ScanTargetOf(uint32_t& value) { return {ScanTarget::Kind::UInt32, &value}; }
inline ScanTarget ScanTargetOf(double& value) { return {ScanTarget::Kind::Double, &value}; }

// Scans text with pattern into targets, one per conversion that is not
// suppressed, in order. A conversion whose target has another type, or a
// pattern the format does not use, is a broken precondition (PLEXA_CHECK).
int ScanFields(const char* text, std::string_view pattern, std::span<const ScanTarget> targets);

template <typename... Values>
int ScanLine(const char* text, std::string_view pattern, Values&... values) {
  const std::array<ScanTarget, sizeof...(Values)> targets{ScanTargetOf(values)...};
  return ScanFields(text, pattern, targets);
}

}  // namespace plexa
