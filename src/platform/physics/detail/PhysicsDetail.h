#pragma once
// Private to the physics facility: the only header that names Bullet types. Game code never
// includes it.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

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
    ShapeKind Kind = ShapeKind::Box;
    // Mesh storage is declared first so it outlives the mesh shape that points into it.
    std::vector<btScalar> Vertices;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> MeshData;
    std::unique_ptr<btCollisionShape> Shape;
    btVector3 HalfExtents{0, 0, 0};  // box
    btScalar Radius = 0;             // sphere and capsule
    btScalar HalfSegment = 0;        // capsule: half the distance between the cap centres, along Y
};

struct ColliderState {
    PhysicsWorld* World = nullptr;
    std::uint64_t Id = 0;  // registration order, for a stable event order
    std::unique_ptr<detail::Shape> Shape;
    bool ShapeDirty = true;
    Vec3 BuiltScale{1};
    Vec3 BuiltCenter{0};
    int Layer = 0;
    bool Trigger = false;
    bool Mesh = false;  // a MeshCollider: never part of a body's compound
    // Standalone object for static colliders and triggers.
    std::unique_ptr<btCollisionObject> Object;
    bool InWorld = false;
    // Compound membership for solid colliders under a body.
    Rigidbody* Body = nullptr;
    int ChildIndex = -1;
    std::uint64_t Version = 0;  // node version (standalone) or version relative to the body's node
    // The body it moves with, as found at WorldImpl::attachStamp. Every event of a step asks for
    // it, and finding it means a cast of every component up the hierarchy.
    Rigidbody* AttachedBody = nullptr;
    std::uint64_t AttachedStamp = 0;
};

struct BodyState {
    PhysicsWorld* World = nullptr;
    std::uint64_t Id = 0;
    btEmptyShape Empty;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btRigidBody> Body;
    std::vector<Collider*> Children;
    bool InWorld = false;
    bool Rebuild = true;
    std::uint64_t Version = 0;
    bool MovePosition = false;
    bool MoveRotation = false;
    bool Moved = false;  // a kinematic body moved in this step
    Vec3 TargetPosition{0};
    Quat TargetRotation{1, 0, 0, 0};
    Vec3 PreStepVelocity{0};
    std::uint32_t Layers = 0;       // layers of its colliders
    std::uint32_t CollideMask = 0;  // layers any of them collides with
};

struct PairKey {
    std::uint64_t A = 0, B = 0;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct TriggerPair {
    PairKey Key;
    Collider* Trigger = nullptr;
    Collider* Other = nullptr;
};

// One manifold point seen this step; a is the collider on the manifold's first body.
struct ContactRecord {
    PairKey Key;
    Collider* A = nullptr;
    Collider* B = nullptr;
    Vec3 Point{0};
    Vec3 NormalOnB{0};  // points from b toward a
    float Distance = 0;
    std::size_t Order = 0;  // place in Bullet's manifold order, which ties keep
};

// An exit found while other hooks of this step are running; reported once they return.
struct PendingExit {
    Collider* Trigger = nullptr;
    Collider* Other = nullptr;
    Rigidbody* TriggerBody = nullptr;
    Rigidbody* OtherBody = nullptr;
};

// A collision enter copied out before any hook runs: a hook may remove either collider.
struct PendingCollision {
    PairKey Key;
    Collider* Self = nullptr;
    platform::Collision Collision;
};

// One step's events. Kept between steps so steady stepping does not allocate; a hook that runs
// a step of its own gets the next frame, so the walk of the outer step never sees these change.
struct StepEvents {
    struct Touch {
        std::size_t First = 0, Last = 0;  // range in contactRecords
    };
    std::vector<TriggerPair> Exits, Enters, Stays;
    std::vector<Touch> NewContacts;
    // Only the first collisionCount are this step's; the rest keep their contact storage.
    std::vector<PendingCollision> Collisions;
    std::size_t CollisionCount = 0;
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
        ++DeliveryDepth;
        f();
        --DeliveryDepth;
        if (DeliveryDepth == 0) DrainExits();
    }
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);

    bool Collides(int a, int b) const { return (LayerRows[a & 31] >> (b & 31)) & 1u; }
    std::uint32_t Row(int layer) const { return LayerRows[layer & 31]; }

    // The collider behind a Bullet object and (for compounds) child index.
    static Collider* LeafCollider(const btCollisionObject* obj, int childIndex);
    static Collider* ColliderOf(const btCollisionObjectWrapper* wrap);
    // The body a collider moves with, found afresh from the hierarchy.
    Rigidbody* FindAttachedBody(const Collider& c) const;
    // The same, remembered until attachStamp moves on: at every step and flush, and whenever a
    // body joins or leaves. A re-parent inside a hook shows in the next step's events.
    Rigidbody* AttachedBodyOf(const Collider& c);
    void NoteReparenting();

    int OverlapSphere(const Vec3& center, float radius, std::span<Collider*> out, LayerMask mask,
                      QueryTriggers triggers);

    PhysicsWorld& Owner;
    std::uint32_t LayerRows[32];
    std::unique_ptr<btDefaultCollisionConfiguration> Config;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::unique_ptr<LayerFilter> Filter;
    Vec3 Gravity;

    std::vector<Collider*> Colliders;
    std::vector<Rigidbody*> Bodies;
    // How many of Bodies each object holds: a collider's search for the body it moves with looks
    // into the components of these objects only.
    std::unordered_map<const SceneObject*, int> BodyOwners;
    std::vector<Collider*> Triggers;
    std::uint64_t NextId = 1;
    bool Dirty = false;
    float LastDt = 0;

    std::vector<TriggerPair> TriggerPairs;  // sorted by key
    std::vector<TriggerPair> TriggerScratch;
    std::vector<PairKey> ContactPairs;  // sorted; pairs touching since their enter was reported
    std::vector<PairKey> ContactScratch;
    std::vector<ContactRecord> ContactRecords;
    btNodeStack QueryStack;
    int DeliveryDepth = 0;
    std::vector<PendingExit> PendingExits;  // reused so queries do not allocate
    std::uint64_t AttachStamp = 1;
    std::uint64_t Hierarchy = ~std::uint64_t{0};  // SceneNode::HierarchyGeneration() at the last look
    std::vector<std::unique_ptr<StepEvents>> EventFrames;  // one per nesting depth of Step
    std::size_t StepDepth = 0;
};

// The world's private half, for the physics sources only.
inline WorldImpl& ImplOf(PhysicsWorld& world) {
    return *world._impl;
}

}  // namespace detail
}  // namespace platform
