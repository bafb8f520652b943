/*
 * Balloon and rocket share one flag, one step counter and one force, so taking either overwrites
 * the other, while the shield runs on its own timer in seconds.
 */
#include "character/CharacterItems.h"

#include "platform/core/Engine.h"

void CharacterItems::GetBalloonItem() {
    _haveItemBalloon = true;
    _balloonTime = _liftSteps;
    _balloonForce = _balloonLift;
}

void CharacterItems::GetRocketItem() {
    _haveItemBalloon = true;
    _balloonTime = _liftSteps;
    _balloonForce = _rocketLift;
}

void CharacterItems::GetLavaShield() {
    _shieldTime = 30;
    _haveLavaShied = true;
}

void CharacterItems::UseBalloon() {
    _balloonTime -= 1;
    // With the default 100 steps the hundredth call reaches 0 and clears the flag; the force keeps
    // its last value.
    if (_balloonTime <= 0) _haveItemBalloon = false;
}

void CharacterItems::Frame() {
    if (_shieldTime <= 0) return;
    _shieldTime -= platform::Time::DeltaTime();
    if (_shieldTime <= 0) _haveLavaShied = false;
}

void CharacterItems::Describe(platform::Description& d) const {
    d.Set("haveItemBalloon", _haveItemBalloon);
    d.Set("balloonTime", _balloonTime);
    d.Set("balloonForce", _balloonForce);
    d.Set("haveLavaShied", _haveLavaShied);
    d.Set("shieldTime", _shieldTime);
}
