#pragma once
// Private to the physics facility: the only header that names Bullet types. Game code never
// includes it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

namespace platform {

class Collider;
class Rigidbody;
class PhysicsWorld;
class Engine;

namespace detail {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}

// Bullet multiplies the friction of both sides of a contact; this per-object value gives a pair
// of default surfaces a friction of 0.6, the usual default of game physics.
inline constexpr btScalar DefaultFriction = 0.7745967f;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A collider's shape at its world scale, plus the plain form that sphere queries test against.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    // Mesh storage is declared first so it outlives the mesh shape that points into it.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    btVector3 halfExtents{0, 0, 0};  // box
    btScalar radius = 0;             // sphere and capsule
    btScalar halfSegment = 0;        // capsule: half the distance between the cap centres, along Y
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    std::uint64_t id = 0;  // registration order, for a stable event order
    std::unique_ptr<Shape> shape;
    bool shapeDirty = true;
    Vec3 builtScale{1};
    Vec3 builtCenter{0};
    int layer = 0;
    bool trigger = false;
    // Standalone object for static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Compound membership for solid colliders under a body.
    Rigidbody* body = nullptr;
    int childIndex = -1;
    std::uint64_t version = 0;  // node version (standalone) or version relative to the body's node
    // The body it moves with, as found at WorldImpl::attachStamp. Every event of a step asks for
    // it, and finding it means a cast of every component up the hierarchy.
    Rigidbody* attachedBody = nullptr;
    std::uint64_t attachedStamp = 0;
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    std::uint64_t id = 0;
    btEmptyShape empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;
    bool inWorld = false;
    bool rebuild = true;
    std::uint64_t version = 0;
    bool movePosition = false;
    bool moveRotation = false;
    bool moved = false;  // a kinematic body moved in this step
    Vec3 targetPosition{0};
    Quat targetRotation{1, 0, 0, 0};
    Vec3 preStepVelocity{0};
    std::uint32_t layers = 0;       // layers of its colliders
    std::uint32_t collideMask = 0;  // layers any of them collides with
};

struct PairKey {
    std::uint64_t a = 0, b = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct TriggerPair {
    PairKey key;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

// One manifold point seen this step; a is the collider on the manifold's first body.
struct ContactRecord {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Vec3 point{0};
    Vec3 normalOnB{0};  // points from b toward a
    float distance = 0;
    std::size_t order = 0;  // place in Bullet's manifold order, which ties keep
};

// An exit found while other hooks of this step are running; reported once they return.
struct PendingExit {
    Collider* trigger = nullptr;
    Collider* other = nullptr;
    Rigidbody* triggerBody = nullptr;
    Rigidbody* otherBody = nullptr;
};

// A collision enter copied out before any hook runs: a hook may remove either collider.
struct PendingCollision {
    PairKey key;
    Collider* self = nullptr;
    Collision collision;
};

// One step's events. Kept between steps so steady stepping does not allocate; a hook that runs
// a step of its own gets the next frame, so the walk of the outer step never sees these change.
struct StepEvents {
    struct Touch {
        std::size_t first = 0, last = 0;  // range in contactRecords
    };
    std::vector<TriggerPair> exits, enters, stays;
    std::vector<Touch> newContacts;
    // Only the first collisionCount are this step's; the rest keep their contact storage.
    std::vector<PendingCollision> collisions;
    std::size_t collisionCount = 0;
};

class LayerFilter;

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld& owner, const Vec3& gravity);
    ~WorldImpl();

    void AddCollider(Collider& c);
    // report=false only from a destructor, where hooks must not see a half-destroyed collider.
    void RemoveCollider(Collider& c, bool report = true);
    void ColliderChanged(Collider& c);
    void MatrixChanged();
    static ColliderState& StateOf(const Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    void Flush();
    void Step(float dt);
    void RebuildBody(Rigidbody& b);
    void DetectChanges();
    void SyncBodiesIn(float dt);
    void SyncBodiesOut();
    void UpdateTriggers();
    void UpdateContacts();
    void ApplyBodySettings(Rigidbody& b);
    void DeliverExit(const PendingExit& e);
    void DrainExits();
    template <class F>
    void Delivering(F&& f) {
        ++delivering;
        f();
        --delivering;
        if (delivering == 0) DrainExits();
    }
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);

    bool Collides(int a, int b) const { return (layerRows[a & 31] >> (b & 31)) & 1u; }
    std::uint32_t Row(int layer) const { return layerRows[layer & 31]; }

    // The collider behind a Bullet object and (for compounds) child index.
    static Collider* LeafCollider(const btCollisionObject* obj, int childIndex);
    static Collider* ColliderOf(const btCollisionObjectWrapper* wrap);
    // The body a collider moves with, found afresh from the hierarchy.
    Rigidbody* FindAttachedBody(const Collider& c) const;
    // The same, remembered until attachStamp moves on: at every step and flush, and whenever a
    // body joins or leaves. A re-parent inside a hook shows in the next step's events.
    Rigidbody* AttachedBodyOf(const Collider& c);

    int OverlapSphere(const Vec3& center, float radius, std::span<Collider*> out, LayerMask mask,
                      QueryTriggers triggers);

    PhysicsWorld& owner;
    std::uint32_t layerRows[32];
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<LayerFilter> filter;
    Vec3 gravity;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> triggers;
    std::uint64_t nextId = 1;
    bool dirty = false;
    float lastDt = 0;

    std::vector<TriggerPair> triggerPairs;  // sorted by key
    std::vector<TriggerPair> triggerScratch;
    std::vector<PairKey> contactPairs;  // sorted; pairs touching since their enter was reported
    std::vector<PairKey> contactScratch;
    std::vector<ContactRecord> contactRecords;
    btNodeStack queryStack;
    int delivering = 0;
    std::vector<PendingExit> pendingExits;  // reused so queries do not allocate
    std::uint64_t attachStamp = 1;
    std::vector<std::unique_ptr<StepEvents>> eventFrames;  // one per nesting depth of Step
    std::size_t stepDepth = 0;
};

}  // namespace detail
}  // namespace platform
