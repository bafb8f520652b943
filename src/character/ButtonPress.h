#pragma once
// Pressed look of an action button's image: while the button's action is held the image swaps
// to its pressed sprite, fades to the pressed alpha and shrinks; on release it eases back. Each
// frame covers 15 x frame time of the remaining way (all of it on a long frame), so the look
// approaches its target without ever overshooting.

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}
class ButtonControls;

// An icon of a sprite sheet, as UI images name them.
struct ButtonSprite {
    std::string Sheet{};
    int Index = -1;
    bool IsSet() const { return !Sheet.empty() || Index >= 0; }
};

struct ButtonPressDef {
    ButtonSprite PressedSprite;  // shown while held; unset: the image keeps its own sprite
    float PressedScale = 0.85f;  // of the node's own scale, while held
    float PressedAlpha = 0.5f;   // the image's alpha while held
};

class ButtonPress : public platform::Component {
public:
    using Sprite = ButtonSprite;

    static constexpr float EaseRate = 15;  // share of the remaining way per second

    explicit ButtonPress(ButtonPressDef def = {})
        : _pressedSprite(std::move(def.PressedSprite)),
          _pressedScale(def.PressedScale),
          _pressedAlpha(def.PressedAlpha) {}

    // Takes effect from the next frame; an unset sprite keeps the image's own while held.
    void SetPressedSprite(Sprite sprite) { _pressedSprite = std::move(sprite); }

    void Created() override;
    void Frame() override;

private:
    void ShowSprite(const Sprite& sprite);

    Sprite _pressedSprite;
    float _pressedScale;
    float _pressedAlpha;

    platform::Image* _buttonImage = nullptr;
    ButtonControls* _buttonControls = nullptr;
    Sprite _defaultSprite;
    platform::Color _defaultColor;
    platform::Color _pressedColor;
};
