#pragma once
// A simulated body. Its node is the body frame (the centre of mass sits at the node's origin).
// Dynamic bodies write their pose back to the node after every physics step; writing the node
// directly teleports the body and keeps its velocity. Kinematic bodies follow MovePosition /
// MoveRotation with the implied velocity, so bodies resting on them ride along by friction.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

namespace detail {
struct BodyState;
struct WorldImpl;
}  // namespace detail

enum class ForceMode {
    Force,          // mass * m/s^2, applied over the next step
    Acceleration,   // m/s^2, applied over the next step, ignores mass
    Impulse,        // mass * m/s, changes the velocity at once
    VelocityChange  // m/s, changes the velocity at once, ignores mass
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Linear damping as v *= 1 / (1 + drag * dt) per step.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    // For a kinematic body moved by MovePosition: the velocity implied by the last move.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // Locks rotation about the world axes (a character must not tip over).
    void SetFreezeRotation(bool x, bool y, bool z);
    bool FreezeRotationX() const { return _freezeX; }
    bool FreezeRotationY() const { return _freezeY; }
    bool FreezeRotationZ() const { return _freezeZ; }

    // Moves the body during the next physics step.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // The body's pose as the simulation sees it (equals the node's after a step).
    Vec3 Position() const;
    Quat Rotation() const;
    bool IsSleeping() const;
    void WakeUp();

    void Describe(Description& d) const override;

    void Enabled() final;
    void Disabled() final;

private:
    friend struct detail::WorldImpl;

    void ApplySettings();

    std::unique_ptr<detail::BodyState> _state;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _kinematic = false;
    bool _useGravity = true;
    bool _freezeX = false;
    bool _freezeY = false;
    bool _freezeZ = false;
};

}  // namespace platform
