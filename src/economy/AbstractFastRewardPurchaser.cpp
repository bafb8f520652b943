/*
 * Keeps a pickup's trigger and display objects off until a delay has run, then answers an
 * interaction with a rewarded advert whose reward makes the delivery. CanDeliver() is asked before
 * the advert and again when the reward arrives.
 */
#include "economy/AbstractFastRewardPurchaser.h"

#include <algorithm>

#include "economy/Services.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

AbstractFastRewardPurchaser::AbstractFastRewardPurchaser(AbstractFastRewardPurchaserDef def)
    : _collider(def.Collider),
      _interactionDelayMS(def.InteractionDelayMS),
      _activateOnReady(std::move(def.ActivateOnReady)) {
    // A bad delay is pulled to the nearer limit: -5 becomes 0 and 90000 becomes 60000.
    if (_interactionDelayMS < 0 || _interactionDelayMS > 60000) {
        const int fallback = std::clamp(_interactionDelayMS, 0, 60000);
        platform::Log::Error("A pickup delay of {} ms is not from 0 to 60000 ms; {} ms is used",
                             _interactionDelayMS, fallback);
        _interactionDelayMS = fallback;
    }
}

void AbstractFastRewardPurchaser::Created() {
    // The disabled trigger is what holds off an early pickup; Interact() itself does not look at
    // _ready.
    if (_collider) _collider->SetEnabled(false);
    for (platform::SceneObject* o : _activateOnReady)
        if (o) o->SetActive(false);
    // A timed delay: cancelled with this component, so a pickup taken or reloaded meanwhile is left alone.
    Delay(static_cast<float>(_interactionDelayMS) / 1000.0f, [this] {
        _ready = true;
        if (_collider) _collider->SetEnabled(true);
        for (platform::SceneObject* o : _activateOnReady)
            if (o) o->SetActive(true);
    });
}

void AbstractFastRewardPurchaser::Interact() {
    if (!CanDeliver()) {
        platform::Log::Info("{} cannot deliver now; no advert is shown", Object().Name());
        return;
    }
    // One delivery per advert: walking in again while it runs replaces the waiting one.
    _reward = economy::RegisterRewardAction([this] {
        _reward.Reset();
        if (CanDeliver()) Purchase();
    });
    // Comes after the registration, so the delivery is already waiting when the advert pays out.
    economy::ShowRewarded();
}

void AbstractFastRewardPurchaser::Describe(platform::Description& d) const {
    d.Set("ready", _ready);
    d.Set("canDeliver", CanDeliver());
}
