#pragma once
// The physics facility as an engine system. One world is current while it lives (the most
// recently made); physics components register with it when they are enabled.
//
// One PhysicsStep(fixedDt):
//   1. pending structure changes (new, removed, rescaled colliders and bodies)
//   2. node -> body: direct node writes teleport, MovePosition/MoveRotation move kinematic bodies
//   3. exactly one Bullet step of fixedDt (no substeps)
//   4. body -> node for dynamic and moved kinematic bodies
//   5. trigger enter/stay/exit and collision enter per collider pair, delivered after the step
//      to every live component of both colliders' objects (and of their bodies' objects).

#include <cstdint>
#include <memory>

#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class PhysicsWorld;

namespace detail {
struct WorldImpl;
WorldImpl& ImplOf(PhysicsWorld& world);
}  // namespace detail

struct PhysicsWorldDef {
    Vec3 Gravity{0, -9.81f, 0};
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsWorldDef def = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();
    static bool HasCurrent();

    void PhysicsStep(float fixedDt) override;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& g);

    // Symmetric; all pairs collide by default. Applies to contacts and triggers alike.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // Statistics for tests and the debug overlay.
    int BodyCount() const;
    int ColliderCount() const;

private:
    friend detail::WorldImpl& detail::ImplOf(PhysicsWorld& world);

    std::unique_ptr<detail::WorldImpl> _impl;
    CurrentInstance<PhysicsWorld> _current{*this};  // last, so it is undone first
};

}  // namespace platform
