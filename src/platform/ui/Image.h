#pragma once
// A coloured quad, optionally showing a sprite (icon `sprite` of the sheet `spriteSheet`) and
// optionally filled partly, as progress bars and radial timers do.

#include <string>

#include "platform/ui/AbstractGraphic.h"

namespace platform {

class Image : public AbstractGraphic {
public:
    void EmitDraw(const UiElementLayout& layout, float alpha, UiDrawList& out) const override;
    // Rect actually covered: with preserveAspect and a known aspect, the largest centred fit.
    UiRect DrawRect(const UiRect& screen) const;
    void Describe(Description& d) const override;

    std::string SpriteSheet;
    int Sprite = -1;  // < 0: a plain rect of `color`
    ImageFillMethod FillMethod = ImageFillMethod::None;
    float FillAmount = 1;  // 0..1
    int FillOrigin = 0;    // see UiDrawItem
    bool FillClockwise = true;
    bool PreserveAspect = false;
    // Width over height of the sprite, set by whoever knows the sheet; 0 when unknown.
    float SpriteAspect = 0;
};

}  // namespace platform
