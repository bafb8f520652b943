/*
 * Holds frames to a moving deadline, _next: SetRate fixes the period and drops the old schedule,
 * and Wait sleeps up to the deadline after moving it one period on.
 */
#include "platform/render/FramePacer.h"

#include <thread>

namespace platform {

FramePacer::FramePacer(double framesPerSecond) {
    SetRate(framesPerSecond);
}

void FramePacer::SetRate(double framesPerSecond) {
    _rate = framesPerSecond > 0 ? framesPerSecond : 0;
    _period = _rate > 0
                  ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _rate))
                  : Clock::duration::zero();
    _started = false;
}

FramePacer::Clock::duration FramePacer::Wait() {
    if (!Paced()) return Clock::duration::zero();
    const Clock::time_point now = Clock::now();
    if (!_started) {
        _started = true;
        _next = now + _period;
        return Clock::duration::zero();
    }
    // With a 16 ms period and a deadline at 100, arriving at 110 moves it to 116 and keeps the
    // beat; arriving at 120 is over a period late and moves it to 136.
    if (now >= _next) {
        // A late frame starts a new schedule; catching up would draw a burst of frames.
        _next = now - _next > _period ? now + _period : _next + _period;
        return Clock::duration::zero();
    }
    const Clock::time_point until = _next;
    _next += _period;
    std::this_thread::sleep_until(until);
    return Clock::now() - now;
}

double FramePacer::ChooseRate(int settingValue, int displayRefreshRate) {
    if (settingValue > 0) return settingValue;
    if (displayRefreshRate > 0) return displayRefreshRate;
    return DefaultRate;
}

}  // namespace platform
