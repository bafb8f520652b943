#pragma once
// Surface look of a drawn mesh. The two colour slots exist so tweens and effects can tint an
// object without touching its authored colour: final colour = baseColor * _MultColor + _AddColor.

#include "platform/core/Math.h"

#include <string_view>

namespace platform {

struct Material {
    Color baseColor{1, 1, 1, 1};
    Color multColor{1, 1, 1, 1};  // "_MultColor"
    Color addColor{0, 0, 0, 0};   // "_AddColor"
    Color emission{0, 0, 0, 1};   // added after lighting; rgb only
    float smoothness = 0.3f;      // 0..1, tightness of the highlight
    float specular = 0.2f;        // 0..1, strength of the highlight
    bool unlit = false;
    // "_MainTex" offset in texture widths; scrolling it moves a pattern along the mesh.
    Vec2 mainTextureOffset{0, 0};

    Color FinalColor() const {
        return {baseColor.r * multColor.r + addColor.r, baseColor.g * multColor.g + addColor.g,
                baseColor.b * multColor.b + addColor.b, baseColor.a * multColor.a + addColor.a};
    }
    // Colour slots by their shader names; unknown names yield null.
    Color* ColorSlot(const char* name);
};

inline Color* Material::ColorSlot(const char* name) {
    const std::string_view n(name ? name : "");
    if (n == "_MultColor") return &multColor;
    if (n == "_AddColor") return &addColor;
    if (n == "_Color" || n == "_BaseColor") return &baseColor;
    if (n == "_EmissionColor") return &emission;
    return nullptr;
}

}  // namespace platform
