#pragma once
// Launches the character up when its collider enters the trampoline's trigger (no layer test:
// the contact component identifies it).

#include "platform/core/Component.h"

class Trampoline : public platform::Component {
public:
    Trampoline() = default;
    explicit Trampoline(float force) : _force(force) {}

    void TriggerEnter(platform::Collider& other) override;

private:
    float _force = 10;  // upward velocity added, m/s
};
