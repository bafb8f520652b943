#include "presentation/FollowWorldPoint.h"

#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void FollowWorldPoint::Place() {
    auto* rect = GetComponent<platform::RectTransform>();
    platform::Camera* camera = platform::Camera::Main();
    if (!rect || !_anchor || !camera) return;
    const platform::Vec3 screen = camera->WorldToScreenPoint(_anchor->Position() + _offset);
    auto* canvas = Object().GetComponentInParent<platform::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    rect->AnchorMin = rect->AnchorMax = platform::Vec2(0, 0);
    rect->AnchoredPosition =
        screen.z > 0 ? platform::Vec2(screen.x, screen.y) / scale : platform::Vec2(-1e5f);
}
