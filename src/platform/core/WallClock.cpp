/*
 * Tells the time as the system clock plus an offset, or as one fixed moment once that is set; the
 * static readers ask the current instance and fall back to the system clock when there is none.
 */
#include "platform/core/WallClock.h"

namespace platform {

WallClock* WallClock::Current() {
    return CurrentInstance<WallClock>::Get();
}

WallClock::TimePoint WallClock::Now() {
    const WallClock* clock = Current();
    return clock ? clock->Read() : Clock::now();
}

double WallClock::UnixSeconds() {
    return std::chrono::duration<double>(Now().time_since_epoch()).count();
}

WallClock::TimePoint WallClock::Read() const {
    return _fixed ? *_fixed : Clock::now() + _offset;
}

void WallClock::Set(TimePoint t) {
    _fixed = t;
    _offset = {};
}

void WallClock::SetUnixSeconds(double seconds) {
    Set(TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))));
}

void WallClock::Advance(double seconds) {
    const auto by = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (_fixed)
        *_fixed += by;
    else
        _offset += by;
}

void WallClock::Reset() {
    _fixed.reset();
    _offset = {};
}

// While the clock runs this reads the system clock twice, so a zero offset can come out slightly
// off 0.
double WallClock::OffsetSeconds() const {
    return std::chrono::duration<double>(Read() - Clock::now()).count();
}

}  // namespace platform
