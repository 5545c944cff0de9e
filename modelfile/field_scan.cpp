#include "modelfile/field_scan.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <limits>
#include <string>
#include <utility>

#include "model/check.h"

namespace plexa {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the white space before a number or a pattern blank without leaving
// the line.
const char* SkipBlanks(const char* in) {
  while (IsBlank(*in)) ++in;
  return in;
}

// True where scanf would have met the end of the text: the NUL itself, or
// the LF that the buffer ends with.
bool AtEndOfText(const char* in) { return *in == '\0' || (*in == '\n' && in[1] == '\0'); }

// Sign and decimal digits. Returns the end of the number, or nullptr when
// there is none or it exceeds magnitudeLimit.
const char* ParseDecimal(const char* in, uint64_t magnitudeLimit, bool& negative, uint64_t& magnitude) {
  negative = *in == '-';
  if (*in == '+' || *in == '-') ++in;
  if (!IsDigit(*in)) return nullptr;
  magnitude = 0;
  for (; IsDigit(*in); ++in) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*in - '0');
    if (magnitude > magnitudeLimit) return nullptr;
  }
  return in;
}

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// word in lower case; ASCII only, whatever the locale.
bool StartsWithIgnoringCase(const char* in, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = in[i] >= 'A' && in[i] <= 'Z' ? static_cast<char>(in[i] - 'A' + 'a') : in[i];
    if (c != word[i]) return false;
  }
  return true;
}

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Where scanf has taken more characters than strtod would convert, and so
// fails: "0x" without a hexadecimal digit or point after it, and an "inf"
// that goes on as a part of "infinity" only.
bool ScanfRefuses(const char* in, bool hexadecimal) {
  if (hexadecimal) return !IsHexDigit(in[2]) && in[2] != '.';
  return StartsWithIgnoringCase(in, "infi") && !StartsWithIgnoringCase(in, "infinity");
}

// The strtod rules in the C locale, with scanf's refusals. std::from_chars
// covers the common forms quickly; hexadecimal numbers and values that
// overflow or underflow go to strtod_l, which gives them the values scanf
// stores (inf, denormals, 0).
const char* ParseDouble(const char* in, double& value) {
  const char* start = in;
  const bool negative = *in == '-';
  if (*in == '+' || *in == '-') ++in;
  const bool hexadecimal = in[0] == '0' && (in[1] == 'x' || in[1] == 'X');
  if (ScanfRefuses(in, hexadecimal)) return nullptr;
  if (!hexadecimal) {
    double magnitude = 0;
    // The end of the text is the NUL; from_chars needs a bound, and a number
    // never runs past its line.
    const char* bound = in;
    while (*bound != '\0' && *bound != '\n') ++bound;
    const auto [end, error] = std::from_chars(in, bound, magnitude, std::chars_format::general);
    if (error == std::errc()) {
      value = negative ? -magnitude : magnitude;
      return end;
    }
    if (error != std::errc::result_out_of_range) return nullptr;
  }
  char* end = nullptr;
  const double converted = strtod_l(start, &end, CLocale());
  if (end == start) return nullptr;
  value = converted;
  return end;
}

struct Conversion {
  bool suppressed = false;
  ScanTarget::Kind kind = ScanTarget::Kind::Int32;
  std::size_t length = 0;  // characters of the pattern it takes, '%' included
};

// The kind of the conversion whose letters start rest ("hd", "d", "u",
// "lf", "le", "lg") and how many letters it has; 0 letters for any other.
std::pair<ScanTarget::Kind, std::size_t> ConversionLetters(std::string_view rest) {
  using Kind = ScanTarget::Kind;
  const char first = rest.empty() ? '\0' : rest[0];
  const char second = rest.size() < 2 ? '\0' : rest[1];
  if (first == 'd') return {Kind::Int32, 1};
  if (first == 'u') return {Kind::UInt32, 1};
  if (first == 'h' && second == 'd') return {Kind::Int16, 2};
  if (first == 'l' && (second == 'f' || second == 'e' || second == 'g')) return {Kind::Double, 2};
  return {Kind::Int32, 0};
}

Conversion ParseConversion(std::string_view pattern, std::size_t at) {
  Conversion conversion;
  std::size_t i = at + 1;
  if (i < pattern.size() && pattern[i] == '*') {
    conversion.suppressed = true;
    ++i;
  }
  const auto [kind, letters] = ConversionLetters(pattern.substr(i));
  PLEXA_CHECK(letters != 0, "a scan pattern uses only the conversions of the model file");
  conversion.kind = kind;
  conversion.length = i - at + letters;
  return conversion;
}

// Converts one number at in (blanks already skipped) and stores it unless
// target is nullptr. Returns the end of the number, or nullptr on a
// matching failure.
const char* Convert(const char* in, ScanTarget::Kind kind, const ScanTarget* target) {
  using Kind = ScanTarget::Kind;
  bool negative = false;
  uint64_t magnitude = 0;
  switch (kind) {
    case Kind::Int32:
    case Kind::Int16: {
      const uint64_t limit = kind == Kind::Int32 ? 2147483648u : 32768u;
      const char* end = ParseDecimal(in, limit, negative, magnitude);
      if (end == nullptr || (!negative && magnitude == limit)) return nullptr;
      const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
      if (target == nullptr) return end;
      if (kind == Kind::Int32) {
        *static_cast<int32_t*>(target->address) = static_cast<int32_t>(value);
      } else {
        *static_cast<int16_t*>(target->address) = static_cast<int16_t>(value);
      }
      return end;
    }
    case Kind::UInt32: {
      const char* end = ParseDecimal(in, std::numeric_limits<uint32_t>::max(), negative, magnitude);
      if (end == nullptr) return nullptr;
      const auto value = static_cast<uint32_t>(magnitude);
      if (target != nullptr) *static_cast<uint32_t*>(target->address) = negative ? 0u - value : value;
      return end;
    }
    case Kind::Double: {
      double value = 0;
      const char* end = ParseDouble(in, value);
      if (end != nullptr && target != nullptr) *static_cast<double*>(target->address) = value;
      return end;
    }
  }
  return nullptr;
}

}  // namespace

int ScanFields(const char* text, std::string_view pattern, std::span<const ScanTarget> targets) {
  const char* in = text;
  int stored = 0;
  std::size_t nextTarget = 0;
  const auto endOfText = [&stored] { return stored == 0 ? -1 : stored; };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      in = SkipBlanks(in);
      ++i;
      continue;
    }
    if (c != '%') {
      if (*in == '\0') return endOfText();
      if (*in != c) return stored;
      ++in;
      ++i;
      continue;
    }
    const Conversion conversion = ParseConversion(pattern, i);
    i += conversion.length;
    in = SkipBlanks(in);
    if (AtEndOfText(in)) return endOfText();
    const ScanTarget* target = nullptr;
    if (!conversion.suppressed) {
      PLEXA_CHECK(nextTarget < targets.size() && targets[nextTarget].kind == conversion.kind,
                  "each conversion of a scan pattern has a target of its type");
      target = &targets[nextTarget++];
    }
    const char* end = Convert(in, conversion.kind, target);
    if (end == nullptr) return stored;
    in = end;
    if (target != nullptr) ++stored;
  }
  return stored;
}

}  // namespace plexa
