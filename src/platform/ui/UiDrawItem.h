#pragma once
// What the UI model hands the renderer: a flat list of quads and glyphs in screen pixels, in draw
// order (later items on top). Nothing here needs GPU resources.

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace platform {

class SceneObject;

// Same values and meaning as the renderer's fill, so the two convert with a static_cast.
enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };

struct UiDrawItem {
    enum class Kind { Rect, Sprite, Glyph };

    Kind Kind = Kind::Rect;
    // Rect and Sprite: the quad. Glyph: the glyph's cell (advance by line height), for culling.
    UiRect Rect;
    // Final colour: the element's colour times every canvas group alpha above it.
    platform::Color Color;

    // Sprite: icon `sprite` of the sheet named `sheet`. The view points into the element and stays
    // valid until the element's sheet name changes or it is destroyed.
    std::string_view Sheet;
    int Sprite = -1;
    ImageFillMethod FillMethod = ImageFillMethod::None;
    float FillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin = 0;
    bool FillClockwise = true;

    // Glyph: the codepoint drawn with its pen on `baseline` at `fontSize` pixels.
    char32_t Codepoint = 0;
    Vec2 Baseline{0, 0};
    float FontSize = 0;

    const SceneObject* Source = nullptr;
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace platform
