#pragma once
// A coloured quad, optionally showing a sprite (icon `sprite` of the sheet `spriteSheet`) and
// optionally filled partly, as progress bars and radial timers do.

#include <string>

#include "platform/ui/AbstractGraphic.h"

namespace platform {

class Image : public AbstractGraphic {
public:
    using FillMethod = ImageFillMethod;

    void EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const override;
    // Rect actually covered: with preserveAspect and a known aspect, the largest centred fit.
    UiRect DrawRect(const UiRect& screen) const;
    void Describe(Description& d) const override;

    std::string spriteSheet;
    int sprite = -1;  // < 0: a plain rect of `color`
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    int fillOrigin = 0;    // see UiDrawItem
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Width over height of the sprite, set by whoever knows the sheet; 0 when unknown.
    float spriteAspect = 0;
};

}  // namespace platform
