#pragma once
// The character's health against hazards (lava). A hit taken at zero health restarts the
// scene; every accepted hit starts a 1 s cool-down during which further hits are dropped.

#include <functional>

#include "platform/core/Component.h"

class CharacterHealth : public platform::Component {
public:
    CharacterHealth() = default;
    explicit CharacterHealth(float health) : _health(health) {}

    float Health() const { return _health; }
    float CoolDown() const { return _coolDown; }
    void ApplyDamage(float damage);

    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    float _health = 3;
    // The camera-shake impulse source on this object, given a strength; unset: no shake.
    std::function<void(float strength)> _impulseSource;

private:
    float _coolDown = 0;
};
