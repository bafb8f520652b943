#pragma once
// The kinds of game event the analytics receive; an event's name is its member's name.

#include <string_view>

enum class AnalyticsEventType { Tutorial = 0, Buy = 1, Skill = 2, Gift = 3, Progress = 4 };

// "Tutorial", "Buy", ...; "Unknown" for a value outside the enum.
std::string_view EventName(AnalyticsEventType type);
