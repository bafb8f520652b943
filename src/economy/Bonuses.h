#pragma once
// The stats a timed bonus can boost. A bonus's text id is the member's name.

#include <string_view>

enum class Bonuses : int { power = 0, speed = 1, luck = 2 };

// "power", "speed", "luck"; empty for a number that names no bonus.
std::string_view BonusName(Bonuses bonus);

// How long every bonus granted in the game lasts, in seconds.
inline constexpr int BonusDuration = 120;
