#pragma once
// The player-facing texts of stats and their panels, by localisation key. The game ships English
// only; a localisation table would answer here first.

#include <string>
#include <string_view>

namespace StatTexts {

inline constexpr const char* SimpleFree = "Purch.SimpleFree";
inline constexpr const char* NoRes = "Purch.NoRes";

// The text of key; the key itself when there is none.
std::string Get(std::string_view key);

}  // namespace StatTexts
