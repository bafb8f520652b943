#pragma once
// What the character carries from pickups: a balloon or rocket (flight, counted in lifting
// physics steps) and a lava shield (counted in seconds). A new grant replaces what was held.

#include "platform/core/Component.h"

// Upward velocity a lifting step adds (m/s; 50 steps per second) and how many steps a grant
// lasts. Gravity takes about 0.2 m/s a step, so a lift of 0.5 or 1 would still climb at 30 or
// 80 m/s when the 100 steps are used up, some 80 m up and rising. These carry a balloon about
// 5 m up and a rocket about 10 m, from where the miner comes down to land.
struct CharacterItemsDef {
    float BalloonLift = 0.24f;  // m/s per lifting step with a balloon
    float RocketLift = 0.27f;   // m/s per lifting step with a rocket
    float LiftSteps = 100;      // lifting physics steps one grant lasts
};

class CharacterItems : public platform::Component {
public:
    explicit CharacterItems(CharacterItemsDef def = {})
        : _balloonLift(def.BalloonLift), _rocketLift(def.RocketLift), _liftSteps(def.LiftSteps) {}

    bool HaveLavaShied() const { return _haveLavaShied; }
    bool HaveItemBalloon() const { return _haveItemBalloon; }
    // Upward velocity added per lifting physics step, m/s.
    float BalloonForce() const { return _balloonForce; }
    float BalloonTime() const { return _balloonTime; }
    float ShieldTime() const { return _shieldTime; }
    float BalloonLift() const { return _balloonLift; }
    float RocketLift() const { return _rocketLift; }

    void GetBalloonItem();
    void GetRocketItem();
    void GetLavaShield();
    // One lifting physics step.
    void UseBalloon();

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    float _balloonLift;
    float _rocketLift;
    float _liftSteps;

    bool _haveLavaShied = false;
    bool _haveItemBalloon = false;
    float _balloonForce = 0;
    float _balloonTime = 0;  // lifting steps left
    float _shieldTime = 0;   // seconds left
};
