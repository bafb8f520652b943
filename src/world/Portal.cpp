/*
 * Moves the character as the delivery of a purchase. Purchase checks the target and starts
 * Teleport, which spreads the move over several frames while _moving makes CanDeliver refuse
 * another. A character without a body is moved all the same.
 */
#include "world/Portal.h"

#include <utility>

#include "character/Character.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

Portal::Portal(PortalDef def) : AbstractPurchaser(std::move(def.Purchaser)), _targetPoint(def.TargetPoint) {}

void Portal::Purchase() {
    if (!_targetPoint) {
        platform::Log::Error("Portal '{}' has no target point; nobody is moved", Object().Path());
        return;
    }
    StartRoutine(Teleport());
}

platform::Routine Portal::Teleport() {
    Character* character = Character::Instance();
    if (!character) {
        platform::Log::Error("Portal '{}': there is no character to move", Object().Path());
        co_return;
    }
    // Set before the first wait, so no second jump can be bought while this one is suspended.
    _moving = true;
    platform::Rigidbody* body = character->Body();
    if (body) body->SetKinematic(true);
    co_await platform::NextFrame{};
    co_await platform::NextFrame{};
    // Writing the node places the body with it. A MovePosition here would leave the kinematic body
    // the velocity of the whole jump, which it would keep once dynamic again.
    character->Node().SetPosition(_targetPoint->Position());
    // Counted before the event, so a listener reading Jumps() finds this jump included; Moving()
    // is still true then.
    ++_jumps;
    _onExecute.Raise();
    co_await platform::NextFrame{};
    co_await platform::NextFrame{};
    if (body) {
        body->SetKinematic(false);
        // The character starts from rest at the target instead of carrying on with an earlier
        // velocity.
        body->SetVelocity(platform::Vec3(0));
    }
    _moving = false;
}

void Portal::Describe(platform::Description& d) const {
    AbstractPurchaser::Describe(d);
    d.Set("target", _targetPoint ? _targetPoint->Position() : platform::Vec3(0));
    d.Set("moving", _moving);
    d.Set("jumps", _jumps);
}
