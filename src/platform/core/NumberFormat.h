#pragma once
// Number texts as players and sheets write them. Player-facing texts use the device's decimal
// separator; data files use the invariant form (a point, no group separators).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::NumberFormat {

// The decimal separator of the user's locale (LC_NUMERIC / LANG), looked up once.
std::string DecimalSeparator();
// Tests and settings screens pin the separator; an empty text goes back to the locale's.
void SetDecimalSeparator(std::string separator);

// A float's default text: at most 7 significant digits, no group separators, the device's
// decimal separator, exponent form ("1E+07") from ten million up and below 0.0001; whole values
// have no decimal part.
std::string FloatText(float value);

// Invariant parsing of a whole cell: optional white space around, optional sign, no trailing text.
std::optional<float> ParseFloat(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);

std::string_view Trim(std::string_view text);

}  // namespace platform::NumberFormat
