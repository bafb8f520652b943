/*
 * Moves a collider on the character layer back into play when it enters the volume, then stops its
 * body.
 */
#include "character/CharacterFailsafe.h"

#include "character/AbstractTrigger.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void CharacterFailsafe::TriggerEnter(platform::Collider& other) {
    if (other.Object().Layer() != AbstractTrigger::CharacterLayer) return;
    auto& node = other.Node();
    // Without a respawn point, a fall at (40, -10, 75) ends at (0, 2, 75).
    node.SetPosition(_respawn ? *_respawn : platform::Vec3(0, 2, node.Position().z));
    if (auto* body = other.AttachedRigidbody()) body->SetVelocity(platform::Vec3(0));
}

void CharacterFailsafe::Describe(platform::Description& d) const {
    if (_respawn) d.Set("respawn", *_respawn);
}
