/*
 * Owns one Bullet body per component and turns gameplay calls into changes on it. The body exists
 * from construction, so velocities can be set before a world takes it; enabling adds it to the
 * current world, and disabling or destruction removes it. Velocity and force calls reach the
 * Bullet body at once, while moves and a kinematic switch only leave flags in the shared state for
 * the world's next step.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

Rigidbody::Rigidbody() : _state(std::make_unique<detail::BodyState>()) {
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, &_state->Empty, btVector3(1, 1, 1));
    info.m_friction = detail::DefaultFriction;
    info.m_restitution = 0;
    _state->Body = std::make_unique<btRigidBody>(info);
    _state->Body->setUserPointer(this);
}

Rigidbody::~Rigidbody() {
    // Must run before _state is destroyed, or the world would keep a pointer to a freed Bullet
    // body.
    if (_state->World) detail::ImplOf(*_state->World).RemoveBody(*this);
}

void Rigidbody::ApplySettings() {
    if (_state->World) detail::ImplOf(*_state->World).ApplyBodySettings(*this);
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated test so that NaN is rejected along with zero and negative values.
    if (!(mass > 0)) {
        Log::Error("Rigidbody mass {} on '{}' must be above zero; keeping {}", mass, Object().Name(), _mass);
        return;
    }
    _mass = mass;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0)) {
        Log::Error("Rigidbody drag {} on '{}' must not be negative; keeping {}", drag, Object().Name(),
                   _drag);
        return;
    }
    _drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0)) {
        Log::Error("Rigidbody angular drag {} on '{}' must not be negative; keeping {}", drag,
                   Object().Name(), _angularDrag);
        return;
    }
    _angularDrag = drag;
}

Vec3 Rigidbody::Velocity() const {
    return detail::FromBt(_state->Body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (_kinematic) return;  // a kinematic body's velocity comes from its moves
    _state->Body->setLinearVelocity(detail::ToBt(v));
    // Bullet does not wake a sleeping body when its velocity changes, so without this it would
    // stay put.
    _state->Body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    return detail::FromBt(_state->Body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (_kinematic) return;
    // A factor of 0 drops spin about that axis: (1, 2, 3) with factor (0, 1, 0) becomes (0, 2, 0).
    _state->Body->setAngularVelocity(detail::ToBt(w) * _state->Body->getAngularFactor());
    _state->Body->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (_kinematic) return;
    btRigidBody& b = *_state->Body;
    const btVector3 f = detail::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 at
            // mass 4 applies force 12.
            b.applyCentralForce(f * _mass);
            break;
        case ForceMode::Impulse:
            // Changes the velocity directly, so Velocity() shows it before the next step: impulse
            // 8 at mass 4 adds 2 m/s.
            b.setLinearVelocity(b.getLinearVelocity() + f / _mass);
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + f);
            break;
    }
    b.activate(true);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (kinematic) {
        _state->Body->setLinearVelocity(btVector3(0, 0, 0));
        _state->Body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Kinematic and dynamic bodies sit in different broadphase groups: re-add it.
    _state->Rebuild = true;
    if (_state->World) detail::ImplOf(*_state->World).Dirty = true;
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    _freezeX = x;
    _freezeY = y;
    _freezeZ = z;
    ApplySettings();
}

void Rigidbody::MovePosition(const Vec3& position) {
    // Position and rotation have separate flags, so either can move alone; a second call before
    // the step replaces the target.
    _state->MovePosition = true;
    _state->TargetPosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    _state->MoveRotation = true;
    _state->TargetRotation = glm::normalize(rotation);
}

Vec3 Rigidbody::Position() const {
    // Outside a world the Bullet transform is not kept up to date, so the node holds the pose.
    if (!_state->InWorld) return Node().Position();
    return detail::FromBt(_state->Body->getWorldTransform().getOrigin());
}

Quat Rigidbody::Rotation() const {
    if (!_state->InWorld) return Node().Rotation();
    return detail::FromBt(_state->Body->getWorldTransform().getRotation());
}

bool Rigidbody::IsSleeping() const {
    return _state->Body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    _state->Body->activate(true);
}

void Rigidbody::Describe(Description& d) const {
    d.Set("mass", _mass);
    d.Set("drag", _drag);
    d.Set("angularDrag", _angularDrag);
    d.Set("velocity", Velocity());
    d.Set("angularVelocity", AngularVelocity());
    d.Set("isKinematic", _kinematic);
    d.Set("useGravity", _useGravity);
    d.Set("sleeping", IsSleeping());
    d.Set("colliders", static_cast<int>(_state->Children.size()));
}

void Rigidbody::Enabled() {
    if (PhysicsWorld::HasCurrent()) detail::ImplOf(PhysicsWorld::Current()).AddBody(*this);
}

void Rigidbody::Disabled() {
    // Uses the world that holds the body, not the current one, since a newer world may have become
    // current.
    if (_state->World) detail::ImplOf(*_state->World).RemoveBody(*this);
}

}  // namespace platform
