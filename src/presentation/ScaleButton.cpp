/*
 * Eases the node's scale toward its pressed or resting size every frame. Press sets the flag and
 * schedules Unpress, which raises the event and then clears the flag, so handlers still see
 * IsPressed as true.
 */
#include "presentation/ScaleButton.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

void ScaleButton::FirstFrame() {
    _transform = GetComponent<RectTransform>();
}

void ScaleButton::Frame() {
    // The rectangle scales with its node, so a button outside the UI still dips.
    const float target = _isPressed ? _minScale : _maxScale;
    const float current = Node().LocalScale().x;
    // A 0.02 second frame covers half the gap; the clamp keeps one of 0.1 seconds (2.5) from
    // overshooting.
    Node().SetLocalScale(Vec3(Math::Lerp(current, target, Math::Clamp01(25 * Time::DeltaTime()))));
}

void ScaleButton::Press() {
    _isPressed = true;
    Invoke("Unpress", ReleaseDelay, [this] { Unpress(); });
}

void ScaleButton::Unpress() {
    OnPressed.Raise();
    _isPressed = false;
}

void ScaleButton::Describe(Description& d) const {
    d.Set("isPressed", _isPressed);
    d.Set("pendingReleases", IsInvoking("Unpress"));
}
