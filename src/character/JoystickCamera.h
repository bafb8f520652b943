#pragma once
// The camera drag pad: a UI element whose handle follows the finger. Each frame in which the
// handle moved by a whole pixel the output jumps to that movement (frame time × pixels × 75);
// otherwise it decays toward zero, keeping about 58 % per frame at 60 fps. During a pinch the
// output is held at zero, so zooming does not also turn the camera, while the pad keeps following
// the finger so that nothing jumps when the pinch ends.

#include "character/Controls.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
class SceneNode;
}

struct JoystickCameraDef {
    platform::SceneNode* Handle = nullptr;  // unset: the pad tracks the finger without a visible handle
};

class JoystickCamera : public Controls, public platform::IPointerDownHandler, public platform::IDragHandler {
public:
    static constexpr float OutputGain = 75.0f;
    static constexpr float DecayRate = 25.0f;  // per second

    explicit JoystickCamera(JoystickCameraDef def = {}) : _handle(def.Handle) {}

    // (_posX, _posY): the output of the latest frame.
    platform::Vec2 GetPosition() const { return {_posX, _posY}; }
    void Lock() { _isLocked = true; }
    void Unlock() { _isLocked = false; }
    bool IsLocked() const { return _isLocked; }

    // The handle's position in screen pixels (its pivot when it is a UI element).
    platform::Vec2 HandlePosition() const;

    void OnPointerDown(platform::PointerEventData& data) override;
    void OnDrag(platform::PointerEventData& data) override;

    void Describe(platform::Description& d) const override;
    void Enabled() override;
    void FirstFrame() override;
    void Frame() override;

private:
    void SetHandlePosition(platform::Vec2 screen);
    static void Follow(float& out, float handle, float& pointer, float dt);

    platform::SceneNode* _handle = nullptr;

    float _posX = 0;
    float _posY = 0;
    platform::Vec2 _pointer{0, 0};
    platform::Vec2 _virtualHandle{0, 0};
    bool _isLocked = false;
};
