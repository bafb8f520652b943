#include "character/TriggerAnimatorOnOff.h"

#include <array>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

void TriggerAnimatorOnOff::FirstFrame() {
    StartRoutine(Settle());
}

// Our animator has no culling of its own (it always animates while enabled), so the start only
// has to give it its random warm-up before the zone decides.
platform::Routine TriggerAnimatorOnOff::Settle() {
    if (!_animator) co_return;
    _animator->SetEnabled(true);
    const int ms = platform::Random::Range(1500, 2001);
    co_await platform::WaitForSeconds{static_cast<float>(ms) / 1000.0f};
    auto* zone = GetComponent<platform::SphereCollider>();
    const float radius = zone ? zone->Radius() : 0;
    std::array<platform::Collider*, 1> found{};
    const int n =
        platform::Physics::OverlapSphereNonAlloc(Node().Position(), radius, found, 1u << CharacterLayer);
    if (n == 0) _animator->SetEnabled(false);
}

void TriggerAnimatorOnOff::OnTriggerEnterHandler() {
    if (_animator) _animator->SetEnabled(true);
}

void TriggerAnimatorOnOff::OnTriggerExitHandler() {
    if (_animator) _animator->SetEnabled(false);
}

void TriggerAnimatorOnOff::Describe(platform::Description& d) const {
    d.Set("animating", _animator && _animator->IsEnabled());
}
