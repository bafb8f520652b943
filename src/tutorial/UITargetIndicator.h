#pragma once
// A screen-space marker over a world object. While the object is on screen the marker sits on
// it; otherwise the marker slides along the screen border, inset a little, where the line from
// the screen centre toward the object leaves the screen. An object behind the camera projects
// mirrored through the centre, so its side is flipped back before clamping.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
class Canvas;
class RectTransform;
class SceneObject;
}  // namespace platform

struct UITargetIndicatorDef {
    platform::SceneObject* Target = nullptr;
    // The screen-space canvas the marker lies on; null: the canvas above the marker.
    platform::Canvas* Canvas = nullptr;
    float OutOfSighOffset = 35;  // canvas units (0..500) kept from the border while clamped
};

class UITargetIndicator : public platform::Component {
public:
    // Where the marker goes, in screen pixels (origin bottom left), for a screen point p of the
    // target (x, y in pixels, z the depth in front of the camera) on a canvas of `size` layout
    // units and `scale` pixels per unit.
    static platform::Vec2 Place(platform::Vec3 p, platform::Vec2 size, float scale, float outOfSighOffset);
    // Whether such a point counts as on screen: in front of the camera and within the screen,
    // its edges included.
    static bool IsOnScreen(platform::Vec3 p, platform::Vec2 size, float scale);

    explicit UITargetIndicator(UITargetIndicatorDef def = {});

    void SetTarget(platform::SceneObject* target) { _target = target; }
    platform::SceneObject* Target() const { return _target; }
    // The marker's last placement in screen pixels, and whether the target was on screen then.
    platform::Vec2 ScreenPoint() const { return _screenPoint; }
    bool IsOnScreen() const { return _onScreen; }

    void Created() override;
    void LateFrame() override;
    void Describe(platform::Description& d) const override;

private:
    void Update();

    platform::SceneObject* _target = nullptr;
    platform::Canvas* _canvasRect = nullptr;
    float _outOfSighOffset = 35;
    platform::Camera* _camera = nullptr;
    platform::RectTransform* _rect = nullptr;
    platform::Vec2 _screenPoint{0, 0};
    bool _onScreen = false;
};
