/*
 * Projects the anchor plus its offset through the main camera, on enabling and late in each frame,
 * and writes the result as an anchored position. Hiding is done by position alone: the object
 * stays active, so Place keeps running and can bring it back.
 */
#include "presentation/FollowWorldPoint.h"

#include <algorithm>

#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

FollowWorldPoint::FollowWorldPoint(FollowWorldPointDef def)
    : _anchor(def.Anchor), _offset(def.Offset), _maxDistance(std::clamp(def.MaxDistance, 0.0f, 1000.0f)) {}

void FollowWorldPoint::Describe(platform::Description& d) const {
    d.Set("hasAnchor", _anchor != nullptr);
    d.Set("shown", _shown);
}

void FollowWorldPoint::Place() {
    auto* rect = GetComponent<platform::RectTransform>();
    platform::Camera* camera = platform::Camera::Main();
    // With one of these absent, the position and _shown keep their last values.
    if (!rect || !_anchor || !camera) return;
    const platform::Vec3 point = _anchor->Position() + _offset;
    const platform::Vec3 screen = camera->WorldToScreenPoint(point);
    auto* canvas = Object().GetComponentInParent<platform::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    rect->AnchorMin = rect->AnchorMax = platform::Vec2(0, 0);
    const platform::Vec3 away = point - camera->Node().Position();
    // Squares are compared to spare a root: a limit of 50 tests against 2500.
    _shown =
        screen.z > 0 && (_maxDistance <= 0 || platform::Math::Dot(away, away) <= _maxDistance * _maxDistance);
    // Dividing by the canvas scale turns screen into canvas units: 800 at scale 2 becomes 400.
    rect->AnchoredPosition = _shown ? platform::Vec2(screen.x, screen.y) / scale : platform::Vec2(-1e5f);
}
