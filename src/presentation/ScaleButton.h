#pragma once
// A button that dips in size when pressed and runs its bound actions a moment later, once the
// dip has shown.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class RectTransform;
}

class ScaleButton : public platform::Component {
public:
    static constexpr float ReleaseDelay = 0.15f;  // seconds of game time from Press to OnPressed

    // Every press schedules its own release, so two quick presses run OnPressed twice.
    void Press();
    void Unpress();

    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    float _maxScale = 1;
    float _minScale = 0.9f;
    platform::Event<> OnPressed;

    // Run-time.
    bool _isPressed = false;
    platform::RectTransform* _transform = nullptr;
};
