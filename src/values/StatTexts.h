#pragma once
// The player-facing texts of stats and their panels, by key of the localisation table.

#include <string>
#include <string_view>

namespace StatTexts {

inline constexpr const char* SimpleFree = "Purch.SimpleFree";
inline constexpr const char* NoRes = "Purch.NoRes";

// The text of key in the current language; the key itself when the table has none.
std::string Get(std::string_view key);

}  // namespace StatTexts
