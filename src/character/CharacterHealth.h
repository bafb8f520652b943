#pragma once
// The character's health against hazards (lava). A hit taken at zero health restarts the
// scene; every accepted hit starts a 1 s cool-down during which further hits are dropped.

#include <functional>
#include <utility>

#include "platform/core/Component.h"

struct CharacterHealthDef {
    float Health = 3;  // points at the start; a hit taken at zero restarts the scene
    // The camera-shake impulse source on this object, given a strength; unset: no shake.
    std::function<void(float strength)> ImpulseSource{};
};

class CharacterHealth : public platform::Component {
public:
    explicit CharacterHealth(CharacterHealthDef def = {})
        : _health(def.Health), _impulseSource(std::move(def.ImpulseSource)) {}

    // For a shake source built after the health; unset: no shake.
    void SetImpulseSource(std::function<void(float strength)> source) { _impulseSource = std::move(source); }

    float Health() const { return _health; }
    float CoolDown() const { return _coolDown; }
    void ApplyDamage(float damage);

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    float _health;  // left; the configured amount at the start
    std::function<void(float strength)> _impulseSource;
    float _coolDown = 0;
};
