/*
 * Keeps a UI marker on a world target, or on an inset border of the screen when the target is out
 * of view. Each LateFrame, Update projects the target to pixels, Place picks the marker's pixel
 * position, and the result is divided by the canvas scale for the RectTransform. Sizes and the
 * offset are in canvas units, projected points in pixels.
 */
#include "tutorial/UITargetIndicator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// Zero counts as positive, so in Place a target straight behind the camera gets a definite border,
// the one at larger y.
float SignOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

UITargetIndicator::UITargetIndicator(UITargetIndicatorDef def)
    : _target(def.Target),
      _canvasRect(def.Canvas),
      _outOfSighOffset(std::clamp(def.OutOfSighOffset, 0.0f, 500.0f)) {}

// Tests the full screen without the inset: on a 1600 pixel width, x = 1590 keeps its own place.
bool UITargetIndicator::IsOnScreen(platform::Vec3 p, platform::Vec2 size, float scale) {
    const platform::Vec2 screen = size * scale;
    return p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x <= screen.x && p.y <= screen.y;
}

// Example: size 800x600, scale 2, offset 50 and p = (2400, 1000) in front of the camera. The
// centre is (800, 600), c is (1600, 400) and half is (350, 250). The side quotient 0.22 beats
// 0.625, so the offset is (700, 175) and the marker lands at (1500, 775), 100 pixels inside the
// edge.
platform::Vec2 UITargetIndicator::Place(platform::Vec3 p, platform::Vec2 size, float scale,
                                        float outOfSighOffset) {
    if (IsOnScreen(p, size, scale)) return {p.x, p.y};

    const platform::Vec2 centre = size * scale * 0.5f;
    platform::Vec2 c = platform::Vec2(p.x, p.y) - centre;
    // Behind the camera the projection comes out mirrored through the screen centre; flipping it
    // back about the centre (not about the corner the pixels count from) restores its side.
    if (p.z <= 0) c = -c;

    const platform::Vec2 half = size * 0.5f - platform::Vec2(outOfSighOffset);
    // Which border the ray from the centre leaves through: the one it reaches first. Both
    // quotients carry the same scale, so canvas units against pixels compare fairly.
    const float toSide = c.x != 0 ? half.x / std::fabs(c.x) : INFINITY;
    const float toTopOrBottom = c.y != 0 ? half.y / std::fabs(c.y) : INFINITY;
    platform::Vec2 offset;
    if (toSide < toTopOrBottom) {
        offset.x = SignOf(c.x) * half.x * scale;
        // Scales y by the same factor as x, which keeps the marker on the ray from the centre to
        // the target.
        offset.y = offset.x * c.y / c.x;
    } else {
        offset.y = SignOf(c.y) * half.y * scale;
        offset.x = c.y != 0 ? offset.y * c.x / c.y : 0;
    }
    return centre + offset;
}

void UITargetIndicator::Created() {
    _camera = platform::Camera::Main();
    _rect = GetComponent<platform::RectTransform>();
    if (!_canvasRect) _canvasRect = Object().GetComponentInParent<platform::Canvas>();
}

void UITargetIndicator::LateFrame() {
    Update();
}

void UITargetIndicator::Update() {
    // Looks the camera up again when it is missing or switched off, so the marker follows a change
    // of main camera.
    if (!_camera || !_camera->IsActiveAndEnabled()) _camera = platform::Camera::Main();
    if (!_target || !_camera || !_rect) return;
    const float scale = _canvasRect ? _canvasRect->ScaleFactor() : 1.0f;
    // The scale divides below, so a canvas reporting zero leaves the marker where it was.
    if (scale <= 0) return;
    const platform::Vec2 size = platform::Canvas::ScreenSize() / scale;
    const platform::Vec3 p = _camera->WorldToScreenPoint(_target->Node().Position());
    _screenPoint = Place(p, size, scale, _outOfSighOffset);
    _onScreen = IsOnScreen(p, size, scale);
    // Anchoring both corners to (0, 0) makes AnchoredPosition count from the corner the pixels
    // count from; pixel 1500 at scale 2 becomes 750.
    _rect->AnchorMin = _rect->AnchorMax = platform::Vec2(0, 0);
    _rect->AnchoredPosition = _screenPoint / scale;
}

void UITargetIndicator::Describe(platform::Description& d) const {
    d.Set("hasTarget", _target != nullptr);
    d.Set("onScreen", _onScreen);
    d.Set("screenPoint", _screenPoint);
    if (!_rect) return;
    const platform::UiRect r = _rect->ScreenRect();
    d.Set("screenMin", r.Min());
    d.Set("screenMax", platform::Vec2(r.XMax(), r.YMax()));
    d.Set("screenCenter", r.Center());
}
