#include "character/CharacterFailsafe.h"

#include "character/AbstractTrigger.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void CharacterFailsafe::TriggerEnter(platform::Collider& other) {
    if (other.Object().Layer() != AbstractTrigger::CharacterLayer) return;
    auto& node = other.Node();
    node.SetPosition(platform::Vec3(0, 2, node.Position().z));
}
