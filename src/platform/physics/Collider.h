#pragma once
// Base of all collider shapes. A collider uses its object's physics layer and scales with the
// node's lossy scale. It moves with the nearest live Rigidbody on its object or an ancestor
// (several colliders under one body form one compound body); without one it is static.
// Disabling, deactivating or destroying a collider takes it out of the world at once and
// reports TriggerExit for every trigger pair it was in.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;
class Physics;

namespace detail {
struct ColliderState;
struct Shape;
struct WorldImpl;
}  // namespace detail

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);

    // The body this collider moves with, or nullptr when static.
    Rigidbody* AttachedRigidbody() const;

    void Describe(Description& d) const override;

    void Enabled() final;
    void Disabled() final;

protected:
    // Concrete shapes call this when a parameter changes so the world rebuilds the shape.
    void ShapeChanged();

private:
    friend struct detail::WorldImpl;
    friend class PhysicsWorld;
    friend class Physics;

    // Builds the Bullet shape at the given world scale (absolute lossy scale of the node).
    virtual std::unique_ptr<detail::Shape> BuildShape(const Vec3& scale) const = 0;

    std::unique_ptr<detail::ColliderState> _state;
    Vec3 _center{0};
    bool _isTrigger = false;
};

}  // namespace platform
