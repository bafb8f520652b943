/*
 * Turns a yes/no state, set through SetAvailable, into one of two colours that are fixed at
 * construction.
 */
#pragma once
// Tints an image by affordability: the active colour when the player can pay, else the default.

#include "economy/IPurchaseAvailableIndicator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class AbstractGraphic;
}

struct PurchaseAvailableColorDef {
    platform::Color DefaultColor{0.6f, 0.6f, 0.6f, 1};
    platform::Color ActiveColor{0.35f, 0.85f, 0.35f, 1};
    // May be null: the flag is still kept then, with nothing to tint.
    platform::AbstractGraphic* Image = nullptr;
};

class PurchaseAvailableColor : public platform::Component, public IPurchaseAvailableIndicator {
public:
    explicit PurchaseAvailableColor(PurchaseAvailableColorDef def = {})
        : _defaultColor(def.DefaultColor), _activeColor(def.ActiveColor), _image(def.Image) {}

    void SetAvailable(bool flag) override;
    bool Available() const { return _available; }

    void Describe(platform::Description& d) const override;

private:
    platform::Color _defaultColor;
    platform::Color _activeColor;
    platform::AbstractGraphic* _image = nullptr;
    // Starts false without touching the image, which keeps its own colour until the first
    // SetAvailable.
    bool _available = false;
};
