/*
 * Measures how far the camera may sit from its look-at point and whether scenery covers the
 * miner's chest. While enabled it is registered with the rig as its obstruction, and
 * ClearDistance() answers with a shortened distance. Frame() records the line from eye to chest;
 * Crosses() tests boxes against that stored line, so its answers are as fresh as the last Frame()
 * and are false while there is no line. Both sweeps go through SolidHit(), which skips objects
 * with a CameraFader and reuses one hit buffer.
 */
#include "character/CameraObstruction.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "character/CameraFader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using platform::Vec3;

namespace {

// Out-of-range values take the fallback instead of the nearest bound: a Radius of 3 becomes 0.3,
// not 2. NaN fails the comparisons and takes it too.
float InRange(const char* name, float value, float low, float high, float fallback) {
    if (value >= low && value <= high) return value;
    platform::Log::Warning("CameraObstruction: {} {} is outside {}..{}; using {}", name, value, low, high,
                           fallback);
    return fallback;
}

// The object or one of its ancestors carries a fader: the camera looks through it.
bool SeenThrough(const platform::SceneObject& object) {
    for (const platform::SceneNode* n = &object.Node(); n; n = n->Parent())
        if (n->Object().GetComponent<CameraFader>()) return true;
    return false;
}

}  // namespace

CameraObstruction::CameraObstruction(CameraObstructionDef def)
    : _radius(InRange("Radius", def.Radius, 0.05f, 2, 0.3f)),
      _margin(InRange("Margin", def.Margin, 0, 2, 0.15f)),
      _chestHeight(InRange("ChestHeight", def.ChestHeight, -3, 3, -0.1f)),
      _fadeRadius(InRange("FadeRadius", def.FadeRadius, 0, 5, 0.35f)),
      _nearFade(InRange("NearFade", def.NearFade, 0, 10, 3.5f)),
      _layerMask(def.LayerMask) {}

void CameraObstruction::Created() {
    if (!Instance()) Publish(*this);
    _rig = GetComponent<platform::OrbitCameraRig>();
    if (!_rig)
        platform::Log::Warning(
            "CameraObstruction on '{}' has no OrbitCameraRig beside it; the camera is not pulled in",
            Object().Name());
}

void CameraObstruction::Enabled() {
    if (_rig) _rig->SetObstruction(this);
}

void CameraObstruction::Disabled() {
    // Withdraws only itself, so an obstruction that has since taken its place on the rig stays.
    if (_rig && _rig->Obstruction() == this) _rig->SetObstruction(nullptr);
    _hasLine = false;
}

bool CameraObstruction::SolidHit(const Vec3& from, const Vec3& direction, float distance, float radius,
                                 platform::RaycastHit& out) {
    const int n = platform::Physics::SphereCastNonAlloc(from, radius, direction, distance,
                                                        std::span<platform::RaycastHit>(_hits), _layerMask);
    for (int i = 0; i < n; ++i) {
        const platform::RaycastHit& hit = _hits[static_cast<std::size_t>(i)];
        // Hits on faders are passed over, though they do occupy places in the 16-entry buffer.
        if (!hit.Collider || SeenThrough(hit.Collider->Object())) continue;
        out = hit;
        return true;
    }
    return false;
}

float CameraObstruction::ClearDistance(const Vec3& lookAt, const Vec3& direction, float distance) {
    platform::RaycastHit hit;
    if (!SolidHit(lookAt, direction, distance, _radius, hit)) return distance;
    // A hit at 4 with margin 0.15 gives 3.85; one at 0.1 gives 0, since a negative distance would
    // put the camera behind the look-at point.
    return std::max(0.0f, hit.Distance - _margin);
}

void CameraObstruction::Frame() {
    platform::SceneNode* follow = _rig ? _rig->Follow() : nullptr;
    if (!follow) {
        _hasLine = false;
        return;
    }
    // The camera as the last frame drew it.
    _eye = Node().Position();
    _chest = follow->Position() + Vec3(0, _chestHeight, 0);
    _hasLine = true;

    const Vec3 line = _chest - _eye;
    const float length = platform::Math::Length(line);
    platform::RaycastHit hit;
    // A thin sweep rather than a ray: it reports everything along the line, so a fader in front
    // does not hide a wall behind it. The last few centimetres belong to the miner himself.
    _occluded = length > 0.1f && SolidHit(_eye, line / length, length - 0.05f, 0.02f, hit);
    if (_occluded) {
        // Counts one unbroken stretch: a clear frame resets it, while _longestOccluded keeps the
        // maximum.
        _occludedFor += platform::Time::DeltaTime();
        _longestOccluded = std::max(_longestOccluded, _occludedFor);
    } else {
        _occludedFor = 0;
    }
}

bool CameraObstruction::Crosses(const platform::Bounds& bounds) const {
    if (!_hasLine) return false;
    // A box around the chest itself is beside the miner, not in front of him.
    const Vec3 c = _chest;
    const bool aroundChest = c.x >= bounds.Min.x && c.x <= bounds.Max.x && c.y >= bounds.Min.y &&
                             c.y <= bounds.Max.y && c.z >= bounds.Min.z && c.z <= bounds.Max.z;
    if (aroundChest) return false;
    // Clamping the eye into the box yields the box's closest point; with the eye inside, the
    // distance is 0.
    Vec3 nearest = _eye;
    for (int axis = 0; axis < 3; ++axis)
        nearest[axis] = platform::Math::Clamp(nearest[axis], bounds.Min[axis], bounds.Max[axis]);
    if (platform::Math::Length(nearest - _eye) < _nearFade) return true;
    // Segment against the box grown by the fade radius (slab test).
    const Vec3 lo = bounds.Min - Vec3(_fadeRadius), hi = bounds.Max + Vec3(_fadeRadius);
    const Vec3 d = _chest - _eye;
    // The segment runs from t = 0 at the eye to 1 at the chest, and each axis narrows the stretch
    // inside the box: eye 0, chest 10, slab 4..6 leaves 0.4..0.6.
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = _eye[axis], v = d[axis];
        if (std::fabs(v) < 1e-6f) {
            // Parallel to this slab, where dividing by v would blow up: the segment is within it
            // for its whole length or misses the box.
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - o) / v, b = (hi[axis] - o) / v;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

void CameraObstruction::Describe(platform::Description& d) const {
    d.Set("distance", _rig ? _rig->Distance() : 0.0f);
    d.Set("occluded", _occluded);
    d.Set("occludedFor", _occludedFor);
    d.Set("longestOccluded", _longestOccluded);
}
