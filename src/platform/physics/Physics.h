#pragma once
// Scene queries against the current PhysicsWorld. They see colliders at their poses as of the
// last physics step (newly enabled colliders at once).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;

// One bit per physics layer (0-31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 Point{0};
    Vec3 Normal{0};
    float Distance = 0;
    platform::Collider* Collider = nullptr;
    platform::Rigidbody* Rigidbody = nullptr;  // the hit collider's attached body, if any
};

class Physics {
public:
    // Closest hit along the ray within maxDistance. direction need not be normalised.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                        RaycastHit& out, QueryTriggers includeTriggers = QueryTriggers::Ignore);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                                QueryTriggers includeTriggers = QueryTriggers::Collide);
    // Fills at most buffer.size() colliders and returns how many; allocates nothing.
    static int OverlapSphereNonAlloc(const Vec3& center, float radius, std::span<Collider*> buffer,
                                     LayerMask layerMask,
                                     QueryTriggers includeTriggers = QueryTriggers::Collide);

    // A sphere of radius swept from origin along direction for up to maxDistance: the first
    // collider it touches. Distance is how far the sphere's centre travelled to the touch, Point
    // the touch itself. A collider the sphere already overlaps at the start is not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit& out,
                           QueryTriggers includeTriggers = QueryTriggers::Ignore);
    // As SphereCast, every collider touched (each once, at its first touch), nearest first; fills
    // at most results.size() (the nearest ones) and returns how many. Allocates nothing.
    static int SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                  std::span<RaycastHit> results, LayerMask layerMask,
                                  QueryTriggers includeTriggers = QueryTriggers::Ignore);

    static Vec3 Gravity();
    static void SetGravity(const Vec3& g);
};

}  // namespace platform
