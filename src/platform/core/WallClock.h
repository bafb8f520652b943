#pragma once
// Real calendar time, for what must count while the game is closed (purchase cooldowns, timer
// gifts). Frame time stops with the game; this does not. A run's clock follows the system clock
// unless a test sets it (then it stands still until moved) or a script moves it forward
// ("clock +N"), so a cooldown that spans a restart can be checked without waiting for it.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/core/CurrentInstance.h"

namespace platform {

class WallClock {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;

    WallClock() = default;
    WallClock(const WallClock&) = delete;
    WallClock& operator=(const WallClock&) = delete;

    // The Runtime's clock, or nullptr outside a Runtime.
    static WallClock* Current();
    // The current clock's time; the system clock's outside a Runtime.
    static TimePoint Now();
    // Now() as seconds since 1970-01-01 00:00:00 UTC.
    static double UnixSeconds();

    TimePoint Read() const;
    // From now on the clock reads t and stands still there (tests).
    void Set(TimePoint t);
    void SetUnixSeconds(double seconds);
    // Moves the clock by `seconds` (negative sets it back), whether it stands or runs.
    void Advance(double seconds);
    // Back to the system clock, with no offset.
    void Reset();
    bool IsSet() const { return _fixed.has_value(); }
    // How far it reads from the system clock, in seconds (the state dump shows it).
    double OffsetSeconds() const;

private:
    std::optional<TimePoint> _fixed;
    Clock::duration _offset{};
    CurrentInstance<WallClock> _current{*this};  // last, so it is undone first
};

}  // namespace platform
