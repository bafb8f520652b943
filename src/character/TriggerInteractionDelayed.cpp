/*
 * One routine handle ties the zone to the dwell: entry restarts the routine, exit stops it, and
 * the routine clears the handle when the wait is over.
 */
#include "character/TriggerInteractionDelayed.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

TriggerInteractionDelayed::TriggerInteractionDelayed(TriggerInteractionDelayedDef def)
    : _targetInteractable(def.TargetInteractable), _delay(def.Delay) {
    // The negated test also catches NaN, which fails every comparison. A delay of -3 becomes 0, 90
    // becomes 60, and NaN or infinity becomes 1.
    if (!(std::isfinite(_delay) && _delay >= 0 && _delay <= MaxDelay)) {
        const float fallback = std::isfinite(_delay) ? std::clamp(_delay, 0.0f, MaxDelay) : 1.0f;
        platform::Log::Error("A dwell of {} s is not from 0 to {} s; {} s is used", _delay, MaxDelay,
                             fallback);
        _delay = fallback;
    }
}

void TriggerInteractionDelayed::OnTriggerEnterHandler() {
    StopRoutine(_dwell);
    _dwell = StartRoutine(Dwell());
}

void TriggerInteractionDelayed::OnTriggerExitHandler() {
    StopRoutine(_dwell);
}

platform::Routine TriggerInteractionDelayed::Dwell() {
    OnInteractionStart.Raise(_delay);
    co_await platform::WaitForSeconds{_delay};
    // Cleared before Interact, so IsDwelling is already false there and a zone exit caused by the
    // interaction has no running dwell to stop.
    _dwell = {};
    if (_targetInteractable) _targetInteractable->Interact();
}

void TriggerInteractionDelayed::Describe(platform::Description& d) const {
    d.Set("delay", _delay);
    d.Set("dwelling", IsDwelling());
    d.Set("hasTarget", _targetInteractable != nullptr);
}
