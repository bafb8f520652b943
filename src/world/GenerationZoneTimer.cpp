/*
 * Runs an endless spawn loop: SpawnAsync awaits Alarm for the start delay, then spawns, holds at
 * the limit and awaits Alarm again for the interval.
 */
#include "world/GenerationZoneTimer.h"

platform::Routine GenerationZoneTimer::Alarm(std::chrono::seconds time) {
    // A zero or negative time skips the loop, so listeners get no update.
    _timer = time;
    while (_timer > std::chrono::seconds::zero()) {
        co_await platform::WaitForSeconds{1};
        _timer -= _second;
        _onTimerUpdated.Raise(_timer);
    }
}

platform::Routine GenerationZoneTimer::SpawnAsync() {
    co_await Alarm(_startDelay);
    while (true) {
        Spawn();
        // Tested after each spawn, so the interval starts only below the limit.
        while (SpawnedCount() >= static_cast<std::size_t>(_spawnLimit))
            co_await platform::WaitForSeconds{static_cast<float>(LimitCheck.count())};
        co_await Alarm(_spawnInterval);
    }
}

void GenerationZoneTimer::Describe(platform::Description& d) const {
    GenerationZone::Describe(d);
    d.Set("timer", static_cast<int>(_timer.count()));
    d.Set("spawnLimit", _spawnLimit);
}
