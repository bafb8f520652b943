/*
 * Fades a model's meshes while its bounds block the camera's view and restores them afterwards.
 * Each frame asks the shared CameraObstruction whether the view crosses the cached bounds, then
 * steps _alpha towards the see-through value or 1. Apply is the one place that changes _alpha
 * after construction, so the field and the materials move together.
 */
#include "character/CameraFader.h"

#include <algorithm>

#include "character/CameraObstruction.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace {

// Both bounds are accepted as they are. NaN fails both comparisons and so also ends up as the
// fallback.
float InRange(const char* name, float value, float low, float high, float fallback) {
    if (value >= low && value <= high) return value;
    platform::Log::Warning("CameraFader: {} {} is outside {}..{}; using {}", name, value, low, high,
                           fallback);
    return fallback;
}

// Goes depth first through the whole subtree; a node without a renderer is passed over, but its
// children are still visited.
template <class F>
void ForEachMesh(platform::SceneNode& node, const F& f) {
    if (auto* renderer = node.Object().GetComponent<platform::MeshRenderer>()) f(*renderer);
    for (platform::SceneNode* child : node.Children()) ForEachMesh(*child, f);
}

}  // namespace

CameraFader::CameraFader(CameraFaderDef def)
    : _seeThroughAlpha(InRange("SeeThroughAlpha", def.SeeThroughAlpha, 0.05f, 1, 0.3f)),
      _fadeSpeed(InRange("FadeSpeed", def.FadeSpeed, 0.5f, 100, 5)),
      _model(def.Model) {}

void CameraFader::Created() {
    // No model given means the component's own node and everything below it.
    if (!_model) _model = &Node();
}

// Merges the world boxes of the active renderers. With none it returns false and leaves out
// untouched, so the caller must check the result first.
bool CameraFader::MeshBounds(platform::Bounds& out) const {
    bool any = false;
    ForEachMesh(*_model, [&](const platform::MeshRenderer& renderer) {
        if (!renderer.IsActiveAndEnabled()) return;
        const platform::Bounds b = renderer.WorldBounds();
        if (!any) {
            out = b;
            any = true;
            return;
        }
        for (int axis = 0; axis < 3; ++axis) {
            out.Min[axis] = std::min(out.Min[axis], b.Min[axis]);
            out.Max[axis] = std::max(out.Max[axis], b.Max[axis]);
        }
    });
    return any;
}

void CameraFader::Frame() {
    const CameraObstruction* view = CameraObstruction::Instance();
    if (view) {
        const std::uint64_t version = _model->TreeVersion();
        // Walking the subtree is repeated only when the tree's version changes; otherwise the last
        // box is reused.
        if (version != _boundsVersion) {
            _hasBounds = MeshBounds(_bounds);
            _boundsVersion = version;
        }
    }
    _inTheWay = view && _hasBounds && view->Crosses(_bounds);
    const float target = _inTheWay ? _seeThroughAlpha : 1.0f;
    // Exact comparison works because the min and max below land on the target itself.
    if (_alpha == target) return;
    const float step = _fadeSpeed * platform::Time::DeltaTime();
    // At a speed of 5 and 0.02 s a frame, alpha moves by 0.1, so fading from 1 to 0.3 takes about
    // 7 frames.
    Apply(_alpha < target ? std::min(target, _alpha + step) : std::max(target, _alpha - step));
}

void CameraFader::Disabled() {
    // A pet put away or a rock switched off comes back whole.
    _inTheWay = false;
    // Goes straight to 1 without easing.
    if (_alpha != 1) Apply(1);
}

void CameraFader::Apply(float alpha) {
    _alpha = alpha;
    ForEachMesh(*_model,
                [alpha](platform::MeshRenderer& renderer) { renderer.GetMaterial().BaseColor.A = alpha; });
}

void CameraFader::Describe(platform::Description& d) const {
    d.Set("alpha", _alpha);
    d.Set("inTheWay", _inTheWay);
}
