#pragma once
// A button that dips in size when pressed and runs its bound actions a moment later, once the
// dip has shown.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class RectTransform;
}

struct ScaleButtonDef {
    float MaxScale = 1;     // uniform scale at rest
    float MinScale = 0.9f;  // uniform scale while pressed
};

class ScaleButton : public platform::Component {
public:
    static constexpr float ReleaseDelay = 0.15f;  // seconds of game time from Press to OnPressed

    explicit ScaleButton(ScaleButtonDef def = {}) : _maxScale(def.MaxScale), _minScale(def.MinScale) {}

    // Every press schedules its own release, so two quick presses run OnPressed twice.
    void Press();
    void Unpress();
    bool IsPressed() const { return _isPressed; }

    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // What a press does, once the dip has shown.
    platform::Event<> OnPressed;

private:
    float _maxScale = 1;
    float _minScale = 0.9f;
    bool _isPressed = false;
    platform::RectTransform* _transform = nullptr;
};
