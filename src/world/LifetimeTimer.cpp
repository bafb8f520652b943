/*
 * Gives an object a limited life: the constructor bounds the seconds, FirstFrame loads them into
 * the timer, and Tick counts down and destroys the object.
 */
#include "world/LifetimeTimer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

// Clamped to the nearest bound: -5 becomes 0 and 90000 becomes 86400.
LifetimeTimer::LifetimeTimer(LifetimeTimerDef def) : _lifetime(std::clamp(def.Lifetime, 0, MaxLifetime)) {
    if (_lifetime != def.Lifetime)
        platform::Log::Warning("LifetimeTimer: lifetime {} s lies outside 0 to {}; using {}", def.Lifetime,
                               MaxLifetime, _lifetime);
}

void LifetimeTimer::FirstFrame() {
    _timer = std::chrono::seconds(_lifetime);
    StartRoutine(Tick());
}

platform::Routine LifetimeTimer::Tick() {
    while (_timer > std::chrono::seconds::zero()) {
        co_await platform::WaitForSeconds{1};
        _timer -= second;
        _onTimerUpdated.Raise(_timer);
    }
    // Listeners have already received zero by now; a lifetime of 0 skips the loop and arrives here
    // without an update.
    Object().GetScene().Destroy(Object());
}

void LifetimeTimer::Describe(platform::Description& d) const {
    d.Set("lifetime", _lifetime);
    d.Set("timer", static_cast<int>(_timer.count()));
}
