#pragma once
// Pressed look of an action button's image: while the button's action is held the image swaps
// to its pressed sprite, fades to the pressed alpha and shrinks; on release it eases back. Each
// frame covers 15 x frame time of the remaining way (all of it on a long frame), so the look
// approaches its target without ever overshooting.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}
class ButtonControls;

class ButtonPress : public platform::Component {
public:
    // An icon of a sprite sheet, as UI images name them.
    struct Sprite {
        std::string sheet;
        int index = -1;
        bool IsSet() const { return !sheet.empty() || index >= 0; }
    };

    static constexpr float EaseRate = 15;  // share of the remaining way per second

    void Created() override;
    void Frame() override;

    // Scene configuration. An unset pressed sprite keeps the image's own sprite while held.
    Sprite _pressedSprite;
    float _pressedScale = 0.85f;
    float _pressedAlpha = 0.5f;

private:
    void ShowSprite(const Sprite& sprite);

    platform::Image* _buttonImage = nullptr;
    ButtonControls* _buttonControls = nullptr;
    Sprite _defaultSprite;
    platform::Color _defaultColor;
    platform::Color _pressedColor;
};
