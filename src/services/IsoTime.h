#pragma once
// Calendar texts of a wall-clock time, in UTC: "2026-12-25T18:30:05Z" and "2026-12-25".

#include <string>

#include "platform/core/WallClock.h"

std::string IsoTime(platform::WallClock::TimePoint t);
std::string IsoDate(platform::WallClock::TimePoint t);
