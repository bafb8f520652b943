#pragma once
// The screen layer that drop icons fly on: a RectTransform over the HUD. Positions on it are in
// its own units from its centre, which is where the icons' anchors sit.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace platform {
class SceneNode;
}

class CurrencyScriptable;

struct DropUICanvasDef {
    // The wallet counter that icons fly to; unset: the canvas's centre.
    platform::SceneNode* CurrencyTransform = nullptr;
};

class DropUICanvas : public platform::Component {
public:
    explicit DropUICanvas(DropUICanvasDef def = {}) : _currencyTransform(def.CurrencyTransform) {}

    // Width and height of the canvas's rectangle in its own units.
    platform::Vec2 Size() const;
    // A screen point (pixels, origin bottom left) as a position on the canvas.
    platform::Vec2 CanvasPoint(platform::Vec2 screen) const;
    // Where an icon of this currency lands: its wallet counter if the wallet shows one, else the
    // centre of CurrencyTransform, else the canvas's centre.
    platform::Vec2 TargetFor(const CurrencyScriptable* currency) const;

    void Describe(platform::Description& d) const override;

private:
    platform::SceneNode* _currencyTransform;
};
