/*
 * Eases a button image between two looks, taking its cue from the ButtonControls on the same
 * object. Created records the image's sprite and colour as the released look and derives the
 * pressed colour from them. Frame then picks a target by the held state and moves colour and scale
 * part of the way there, while the sprite switches at once.
 */
#include "character/ButtonPress.h"

#include "character/ButtonControls.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

using platform::Color;
using platform::Vec3;

void ButtonPress::Created() {
    _buttonControls = GetComponent<ButtonControls>();
    _buttonImage = GetComponent<platform::Image>();
    if (!_buttonControls || !_buttonImage) {
        platform::Log::Warning("ButtonPress on '{}' needs a {} on the same object; the button keeps its look",
                               Object().Name(), _buttonImage ? "ButtonControls" : "UI image");
        return;
    }
    _defaultSprite = {_buttonImage->SpriteSheet, _buttonImage->Sprite};
    _defaultColor = _buttonImage->Color;
    _pressedColor = _defaultColor;
    _pressedColor.A = _pressedAlpha;
}

void ButtonPress::Frame() {
    if (!_buttonControls || !_buttonImage) return;
    // At 0.02 s a frame this is 0.3 of the remaining way; from 1/15 s upwards the clamp makes it
    // the whole way.
    const float t = platform::Math::Clamp(EaseRate * platform::Time::DeltaTime(), 0, 1);
    const bool held = _buttonControls->IsHolded();
    ShowSprite(held && _pressedSprite.IsSet() ? _pressedSprite : _defaultSprite);
    const Color& targetColor = held ? _pressedColor : _defaultColor;
    const Vec3 targetScale = held ? Vec3(_pressedScale) : Vec3(1);
    Color& color = _buttonImage->Color;
    color = color + (targetColor - color) * t;
    const Vec3 scale = Node().LocalScale();
    Node().SetLocalScale(scale + t * (targetScale - scale));
}

void ButtonPress::ShowSprite(const Sprite& sprite) {
    // Only on a change: the draw list keeps a view of the sheet name.
    if (_buttonImage->SpriteSheet != sprite.Sheet) _buttonImage->SpriteSheet = sprite.Sheet;
    _buttonImage->Sprite = sprite.Index;
}
