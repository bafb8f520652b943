#pragma once
// What the character carries from pickups: a balloon or rocket (flight, counted in lifting
// physics steps) and a lava shield (counted in seconds). A new grant replaces what was held.

#include "platform/core/Component.h"

class CharacterItems : public platform::Component {
public:
    bool HaveLavaShied() const { return _haveLavaShied; }
    bool HaveItemBalloon() const { return _haveItemBalloon; }
    // Upward velocity added per lifting physics step, m/s.
    float BalloonForce() const { return _balloonForce; }
    float BalloonTime() const { return _balloonTime; }
    float ShieldTime() const { return _shieldTime; }

    void GetBalloonItem();
    void GetRocketItem();
    void GetLavaShield();
    // One lifting physics step.
    void UseBalloon();

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    bool _haveLavaShied = false;
    bool _haveItemBalloon = false;
    float _balloonForce = 0;
    float _balloonTime = 0;  // lifting steps left
    float _shieldTime = 0;   // seconds left
};
