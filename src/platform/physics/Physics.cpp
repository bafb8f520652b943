/*
 * Answers ray, sphere overlap and sphere sweep questions about the current PhysicsWorld by walking
 * Bullet's broadphase and narrowing the result down to single colliders. A query looks up the
 * world, checks its arguments, flushes pending collider changes and uses a callback that filters
 * twice: first by the object's combined layer bits, then by the layer of the child collider
 * concerned. The two overlap entry points share WorldImpl::OverlapSphere and the two sphere casts
 * share SweepSphere; they differ in how the result buffer is supplied. Without a world, the
 * queries find nothing.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsDetail.h"

namespace platform {

namespace {

// Rays need a finite end; this is far beyond any level.
constexpr float MaxRayLength = 1e5f;

// The flag is shared by the queries, so one message appears per run, naming whichever query came
// first. Callers treat null as an empty result.
detail::WorldImpl* CurrentWorld(const char* query) {
    if (PhysicsWorld::HasCurrent()) return &detail::ImplOf(PhysicsWorld::Current());
    static bool warned = false;
    if (!warned) Log::Error("Physics.{} called without a PhysicsWorld; it finds nothing", query);
    warned = true;
    return nullptr;
}

// WorldImpl::Flush puts this flag on triggers, so they can be recognised without looking up their
// collider.
bool IsTriggerObject(const btCollisionObject* obj) {
    return (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggers t)
        : ClosestRayResultCallback(from, to), Mask(m), Triggers(t) {}
    // This replaces Bullet's group and mask test, which would turn triggers away because they are
    // registered with a zero mask. The user index holds one bit per layer. For a compound body it
    // is the union of its colliders' layers, so passing here means no more than that some child
    // may match.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (Triggers == QueryTriggers::Ignore && IsTriggerObject(obj)) return false;
        return (static_cast<std::uint32_t>(obj->getUserIndex()) & Mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
        // For a compound, Bullet passes the child's index in m_triangleIndex. For a lone mesh the
        // same field is a triangle number, so it must not be taken for a child index.
        const int child =
            shape->isCompound() && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = detail::WorldImpl::LeafCollider(r.m_collisionObject, child);
        // Returning the present closest fraction leaves the ray's reach unchanged, so a child on
        // an unwanted layer does not hide a collider behind it. A body with children on layers 2
        // and 5 passes needsCollision for mask 32, yet its layer 2 child is skipped here.
        if (!c || !((1u << detail::WorldImpl::StateOf(*c).Layer) & Mask)) return m_closestHitFraction;
        Hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask Mask;
    QueryTriggers Triggers;
    Collider* Hit = nullptr;
};

// The dot products test p against corners and edges before the face, and the face formula relies
// on the other regions being ruled out. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p =
// (1,1,5): d1, d2, d4 and d5 are 4, d3 and d6 are -12, so vc = vb = 64 and va = 128. denom is then
// 1/256 and the result is (1,1,0).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Region tests on the triangle's Voronoi regions (Ericson, Real-Time Collision Detection 5.1.5).
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // For p = (2,-3,0) and the same triangle, d1 = 8 and d3 = -8, so the nearest point lies 8/16
    // of the way along ab, at (2,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereVsTriangles : btTriangleCallback {
    void processTriangle(btVector3* tri, int, int) override {
        // Bullet goes on calling for the other triangles in the box, so once one touches, the rest
        // are skipped cheaply.
        if (Hit) return;
        Hit = (ClosestOnTriangle(Center, tri[0], tri[1], tri[2]) - Center).length2() <= Radius * Radius;
    }
    btVector3 Center;
    btScalar Radius = 0;
    bool Hit = false;
};

// Moves the centre into the shape's own frame and compares its distance from the shape with the
// radius. That keeps distances intact because t carries rotation and translation but no scale.
// Exact contact counts as touching.
bool SphereTouches(const detail::Shape& s, const btTransform& t, const btVector3& center, btScalar radius) {
    const btVector3 local = t.invXform(center);
    switch (s.Kind) {
        case detail::ShapeKind::Sphere:
            return local.length() <= radius + s.Radius;
        case detail::ShapeKind::Box: {
            const btVector3 h = s.HalfExtents;
            // Clamping gives the nearest point of the box, and a centre inside clamps to itself,
            // at distance 0. With half extents of 1, a centre at (2,0,0) and radius 1, q is
            // (1,0,0) and the squared distance of 1 still touches.
            const btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                              std::clamp(local.z(), -h.z(), h.z()));
            return (q - local).length2() <= radius * radius;
        }
        case detail::ShapeKind::Capsule: {
            // The nearest point on the capsule's core segment, which runs along local Y; the
            // capsule's own radius is then added to the sphere's.
            const btVector3 q(0, std::clamp(local.y(), -s.HalfSegment, s.HalfSegment), 0);
            return (q - local).length() <= radius + s.Radius;
        }
        case detail::ShapeKind::Mesh: {
            SphereVsTriangles cb;
            cb.Center = local;
            cb.Radius = radius;
            const btVector3 r(radius, radius, radius);
            // The box around the sphere merely picks candidate triangles from the mesh.
            // SphereVsTriangles makes the exact test, so a triangle that reaches just a corner of
            // the box is not a hit.
            static_cast<const btConcaveShape*>(s.Shape.get())->processAllTriangles(&cb, local - r, local + r);
            return cb.Hit;
        }
    }
    return false;
}

// Receives the broadphase leaves whose bounds meet the sphere's box and tests them collider by
// collider. A compound is opened up so that its children are judged and reported separately, by
// their own layer and pose.
struct SphereQuery : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (Triggers == QueryTriggers::Ignore && IsTriggerObject(obj)) return;
        if (!(static_cast<std::uint32_t>(obj->getUserIndex()) & Mask)) return;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Consider(detail::WorldImpl::LeafCollider(obj, i),
                         obj->getWorldTransform() * compound->getChildTransform(i));
        } else {
            Consider(detail::WorldImpl::LeafCollider(obj, -1), obj->getWorldTransform());
        }
    }
    void Consider(Collider* c, const btTransform& t) {
        // Colliders beyond the buffer are dropped silently. Physics::OverlapSphere relies on Count
        // reaching the buffer size to know that it must try again.
        if (!c || Count >= static_cast<int>(Out.size())) return;
        const auto& state = detail::WorldImpl::StateOf(*c);
        if (!state.Shape || !((1u << state.Layer) & Mask)) return;
        if (!SphereTouches(*state.Shape, t, Center, Radius)) return;
        Out[static_cast<std::size_t>(Count++)] = c;
    }
    std::span<Collider*> Out;
    btVector3 Center;
    btScalar Radius = 0;
    LayerMask Mask = 0;
    QueryTriggers Triggers = QueryTriggers::Collide;
    int Count = 0;
};

// Keeps the nearest touch of each collider, nearest first, in a caller's fixed buffer.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (Triggers == QueryTriggers::Ignore && IsTriggerObject(obj)) return false;
        return (static_cast<std::uint32_t>(obj->getUserIndex()) & Mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionShape* shape = r.m_hitCollisionObject->getCollisionShape();
        const int child =
            shape->isCompound() && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = detail::WorldImpl::LeafCollider(r.m_hitCollisionObject, child);
        // A fraction of 1 is the whole sweep, so skipping this child does not shorten the search
        // for others.
        if (!c || !((1u << detail::WorldImpl::StateOf(*c).Layer) & Mask)) return 1;
        const float distance = static_cast<float>(r.m_hitFraction) * Length;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.Collider = c;
        hit.Rigidbody = c->AttachedRigidbody();
        hit.Point = detail::FromBt(r.m_hitPointLocal);
        // A zero normal falls back to facing the sweep, and one that points along the sweep is
        // flipped, so the reported normal opposes the motion.
        Vec3 normal = n.length2() > 0 ? detail::FromBt(n.normalized()) : -Direction;
        if (glm::dot(normal, Direction) > 0) normal = -normal;
        hit.Normal = normal;
        hit.Distance = distance;
        // A mesh reports each triangle it touches: only the collider's nearest one counts.
        for (int i = 0; i < Count; ++i) {
            RaycastHit& known = Out[static_cast<std::size_t>(i)];
            if (known.Collider != c) continue;
            if (distance >= known.Distance) return 1;
            // The collider's farther entry is taken out first, so the insertion below can place
            // the nearer touch in order without leaving a duplicate.
            for (int j = i; j + 1 < Count; ++j)
                Out[static_cast<std::size_t>(j)] = Out[static_cast<std::size_t>(j + 1)];
            --Count;
            break;
        }
        int at = Count;
        while (at > 0 && Out[static_cast<std::size_t>(at - 1)].Distance > distance) --at;
        if (at >= static_cast<int>(Out.size())) return 1;  // the buffer holds nearer ones
        if (Count < static_cast<int>(Out.size())) ++Count;
        // Shifts farther hits up one slot; in a full buffer the last one falls off. With room for
        // three and hits at 2, 5 and 9, a new hit at 4 gets slot 1 and leaves 2, 4 and 5.
        for (int j = Count - 1; j > at; --j)
            Out[static_cast<std::size_t>(j)] = Out[static_cast<std::size_t>(j - 1)];
        Out[static_cast<std::size_t>(at)] = hit;
        // Every touch is wanted, not only ones nearer than the last: the fraction stays at 1.
        return 1;
    }
    std::span<RaycastHit> Out;
    Vec3 Direction{0, 0, 1};
    float Length = 0;
    LayerMask Mask = 0;
    QueryTriggers Triggers = QueryTriggers::Ignore;
    int Count = 0;
};

int SweepSphere(const char* query, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                std::span<RaycastHit> results, LayerMask layerMask, QueryTriggers includeTriggers) {
    detail::WorldImpl* w = CurrentWorld(query);
    if (!w || results.empty()) return 0;
    const float len = glm::length(direction);
    // The negated comparisons also catch NaN, which fails an ordinary comparison. An infinite
    // distance passes and is cut to MaxRayLength below.
    if (!(len > 1e-8f) || !(maxDistance >= 0) || !(radius > 0) || !std::isfinite(radius)) {
        Log::Error("{} with radius {}, direction ({}, {}, {}) and distance {} is not valid; it hits nothing",
                   query, radius, direction.x, direction.y, direction.z, maxDistance);
        return 0;
    }
    w->Flush();
    const float distance = std::min(maxDistance, MaxRayLength);
    // Bullet cannot sweep a zero-length path; a sphere that does not move touches nothing new.
    if (distance <= 1e-6f) return 0;
    const Vec3 dir = direction / len;
    const btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(detail::ToBt(origin));
    to.setOrigin(detail::ToBt(origin + dir * distance));
    SweepQuery q;
    q.Out = results;
    q.Direction = dir;
    q.Length = distance;
    q.Mask = layerMask;
    q.Triggers = includeTriggers;
    w->World->convexSweepTest(&sphere, from, to, q);
    return q.Count;
}

}  // namespace

int detail::WorldImpl::OverlapSphere(const Vec3& center, float radius, std::span<Collider*> out,
                                     LayerMask mask, QueryTriggers triggers) {
    Flush();
    if (!(radius >= 0)) {
        Log::Error("OverlapSphere radius {} is not valid; it finds nothing", radius);
        return 0;
    }
    SphereQuery q;
    q.Out = out;
    q.Center = ToBt(center);
    q.Radius = radius;
    q.Mask = mask;
    q.Triggers = triggers;
    const btVector3 r(radius, radius, radius);
    const btDbvtVolume volume = btDbvtVolume::FromMM(q.Center - r, q.Center + r);
    // Bullet's broadphase keeps its proxies in two trees, one for moving and one for settled
    // objects, so both must be searched. QueryStack is a member so that its memory is reused
    // between queries.
    for (btDbvt& set : Broadphase->m_sets) set.collideTVNoStackAlloc(set.m_root, volume, QueryStack, q);
    return q.Count;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                      RaycastHit& out, QueryTriggers includeTriggers) {
    detail::WorldImpl* w = CurrentWorld("Raycast");
    if (!w) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance >= 0)) {
        Log::Error("Raycast with direction ({}, {}, {}) and distance {} is not valid; it hits nothing",
                   direction.x, direction.y, direction.z, maxDistance);
        return false;
    }
    w->Flush();
    const float distance = std::min(maxDistance, MaxRayLength);
    const Vec3 dir = direction / len;
    const btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + dir * distance);
    RayQuery q(from, to, layerMask, includeTriggers);
    w->World->rayTest(from, to, q);
    if (!q.hasHit() || !q.Hit) return false;
    // The result is written after a confirmed hit, so a miss leaves the caller's value as it was.
    out.Collider = q.Hit;
    out.Rigidbody = q.Hit->AttachedRigidbody();
    out.Point = detail::FromBt(q.m_hitPointWorld);
    Vec3 normal = detail::FromBt(q.m_hitNormalWorld.normalized());
    // Mesh faces may be wound either way; the normal faces the ray.
    if (glm::dot(normal, dir) > 0) normal = -normal;
    out.Normal = normal;
    // dir has length 1, so a fraction of the clamped length is a world distance: 0.25 of a 40 unit
    // ray is 10.
    out.Distance = static_cast<float>(q.m_closestHitFraction) * distance;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggers includeTriggers) {
    detail::WorldImpl* w = CurrentWorld("OverlapSphere");
    if (!w) return {};
    // A full buffer may have cut the list short, so the search is repeated with four times the
    // room until a slot is left over. Exactly 64 colliders therefore cost a second pass with 256
    // slots.
    std::vector<Collider*> found(64);
    while (true) {
        const int n = w->OverlapSphere(center, radius, found, layerMask, includeTriggers);
        if (n < static_cast<int>(found.size())) {
            found.resize(static_cast<std::size_t>(n));
            return found;
        }
        found.resize(found.size() * 4);
    }
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> buffer,
                                   LayerMask layerMask, QueryTriggers includeTriggers) {
    detail::WorldImpl* w = CurrentWorld("OverlapSphereNonAlloc");
    if (!w) return 0;
    return w->OverlapSphere(center, radius, buffer, layerMask, includeTriggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         LayerMask layerMask, RaycastHit& out, QueryTriggers includeTriggers) {
    RaycastHit nearest;
    // A span of one slot makes SweepSphere keep just the nearest collider, and out stays untouched
    // on a miss.
    if (SweepSphere("SphereCast", origin, radius, direction, maxDistance, std::span<RaycastHit>(&nearest, 1),
                    layerMask, includeTriggers) == 0)
        return false;
    out = nearest;
    return true;
}

int Physics::SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                std::span<RaycastHit> results, LayerMask layerMask,
                                QueryTriggers includeTriggers) {
    return SweepSphere("SphereCastNonAlloc", origin, radius, direction, maxDistance, results, layerMask,
                       includeTriggers);
}

Vec3 Physics::Gravity() {
    // Without a world, callers still get ordinary downward gravity.
    return PhysicsWorld::HasCurrent() ? PhysicsWorld::Current().Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
    // Without a world the value is dropped, not kept for a world created later.
    if (PhysicsWorld::HasCurrent()) PhysicsWorld::Current().SetGravity(g);
}

}  // namespace platform
