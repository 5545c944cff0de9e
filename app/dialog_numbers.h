#pragma once

// Numbers as the dialogs show and read them, always in the C locale's
// syntax whatever locale the process runs in:
//
//   ReadWholeNumber  an edit bound to a whole number from min to max
//   ReadRealNumber   an edit bound to a real number from min to max
//   IsNumber         the whole text (blanks around it allowed) is one finite
//                    number
//   ScanRate         "%lf": the number at the start of the text, the rest
//                    ignored
//   FormatShort      "%lg": 6 significant digits, 0.001, 1e-07
//   FormatEditValue  "%.15g": what a real-number edit shows of its value

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace plexa {

inline constexpr std::string_view kEnterNumberMessage = "Please enter a number.";

// The value read, or the message that tells the user what the edit accepts.
template <typename Value>
using EditReading = std::variant<Value, std::string>;

// A text that is not a number gives kEnterNumberMessage; a number that is not
// a whole number from min to max gives "Please enter an integer between MIN
// and MAX.".
EditReading<uint32_t> ReadWholeNumber(std::string_view text, uint32_t min, uint32_t max);

// As ReadWholeNumber; out of range (NaN included) gives "Please enter a
// number between MIN and MAX." with the bounds as maxText and minText show
// them.
EditReading<double> ReadRealNumber(std::string_view text, double min, double max, std::string_view minText,
                                   std::string_view maxText);

bool IsNumber(std::string_view text);

// Returns false, leaving value unchanged, when the text does not start with
// a number.
bool ScanRate(const std::string& text, double& value);

std::string FormatShort(double value);
std::string FormatEditValue(double value);

}  // namespace plexa
