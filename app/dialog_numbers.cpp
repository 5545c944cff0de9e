/*
 * Turns the text of an edit into a checked number, and numbers back into text. ReadWholeNumber,
 * ReadRealNumber and IsNumber share one strict parser that takes the whole trimmed text or
 * nothing; the two readers then add their range check. ScanRate stands apart with a lenient scan.
 * std::from_chars and std::to_chars ignore the process locale, so the decimal point stays '.'.
 */
#include "app/dialog_numbers.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "modelfile/field_scan.h"

namespace plexa {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text as a finite double; from_chars takes no '+', so a
// leading one is skipped here.
std::optional<double> WholeDouble(std::string_view text) {
  text = Trimmed(text);
  // Skipping the '+' of "+-5" would turn it into a valid -5, so it stays there and from_chars
  // rejects the text.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The stop test refuses "12abc", and isfinite refuses "inf" and "nan", which from_chars parses
  // without an error.
  if (error != std::errc() || stop != end || text.empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Formatted(double value, int precision) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

EditReading<uint32_t> ReadWholeNumber(std::string_view text, uint32_t min, uint32_t max) {
  const std::optional<double> value = WholeDouble(text);
  if (!value) return std::string(kEnterNumberMessage);
  // Any notation of a whole value passes, such as "1e3" for 1000, while 2.5 differs from its floor
  // 2. The check must precede the cast, which is undefined for a double outside uint32_t.
  if (*value < min || *value > max || *value != std::floor(*value)) {
    return "Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
  }
  return static_cast<uint32_t>(*value);
}

EditReading<double> ReadRealNumber(std::string_view text, double min, double max, std::string_view minText,
                                   std::string_view maxText) {
  const std::optional<double> value = WholeDouble(text);
  if (!value) return std::string(kEnterNumberMessage);
  if (!(*value >= min && *value <= max)) {
    return "Please enter a number between " + std::string(minText) + " and " + std::string(maxText) + ".";
  }
  return *value;
}

bool IsNumber(std::string_view text) { return WholeDouble(text).has_value(); }

bool ScanRate(const std::string& text, double& value) { return ScanLine(text.c_str(), "%lf", value) == 1; }

std::string FormatShort(double value) { return Formatted(value, 6); }

std::string FormatEditValue(double value) { return Formatted(value, 15); }

}  // namespace plexa
