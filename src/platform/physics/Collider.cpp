/*
 * Ties a collider component to the physics world. Enabling adds it to the current world; removal,
 * shape changes and body lookups go to the world recorded in _state instead, and do nothing when
 * none is recorded.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

Collider::Collider() : _state(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    if (_state->World) detail::ImplOf(*_state->World).RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // Turning into a trigger (or back) ends every pair it was in, as leaving and re-entering would.
    if (PhysicsWorld* w = _state->World) {
        detail::ImplOf(*w).RemoveCollider(*this);
        detail::ImplOf(*w).AddCollider(*this);
    }
}

void Collider::SetCenter(const Vec3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Marked even outside a world, so the change is not lost when there is nobody to tell.
    _state->ShapeDirty = true;
    if (_state->World) detail::ImplOf(*_state->World).ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The world does the lookup, so outside one the answer is nullptr even when an ancestor has a
    // Rigidbody.
    if (_state->World) return detail::ImplOf(*_state->World).FindAttachedBody(*this);
    return nullptr;
}

void Collider::Describe(Description& d) const {
    d.Set("isTrigger", _isTrigger);
    d.Set("center", _center);
    d.Set("inWorld", _state->InWorld || _state->Body != nullptr);
}

void Collider::Enabled() {
    if (PhysicsWorld::HasCurrent()) detail::ImplOf(PhysicsWorld::Current()).AddCollider(*this);
}

void Collider::Disabled() {
    if (_state->World) detail::ImplOf(*_state->World).RemoveCollider(*this);
}

}  // namespace platform
