#pragma once
// Surface look of a drawn mesh. The two colour slots exist so tweens and effects can tint an
// object without touching its authored colour: final colour = baseColor * _MultColor + _AddColor.
// The lit shader takes the three colours as inputs of their own, per drawn instance, and applies
// the mesh's vertex tint to the base colour before the two slots; FinalColor is the same sum for
// what is decided on the CPU (blending, merged static batches).

#include "platform/core/Math.h"

#include <string_view>

namespace platform {

struct Material {
    Color BaseColor{1, 1, 1, 1};
    Color MultColor{1, 1, 1, 1};  // "_MultColor"
    Color AddColor{0, 0, 0, 0};   // "_AddColor"
    Color Emission{0, 0, 0, 1};   // added after lighting; rgb only
    float Smoothness = 0.3f;      // 0..1, tightness of the highlight
    float Specular = 0.2f;        // 0..1, strength of the highlight
    bool Unlit = false;
    // "_MainTex" offset in texture widths; scrolling it moves a pattern along the mesh.
    Vec2 MainTextureOffset{0, 0};

    Color FinalColor() const {
        return {BaseColor.R * MultColor.R + AddColor.R, BaseColor.G * MultColor.G + AddColor.G,
                BaseColor.B * MultColor.B + AddColor.B, BaseColor.A * MultColor.A + AddColor.A};
    }
    // Colour slots by their shader names; unknown names yield null.
    Color* ColorSlot(const char* name);
};

inline Color* Material::ColorSlot(const char* name) {
    const std::string_view n(name ? name : "");
    if (n == "_MultColor") return &MultColor;
    if (n == "_AddColor") return &AddColor;
    if (n == "_Color" || n == "_BaseColor") return &BaseColor;
    if (n == "_EmissionColor") return &Emission;
    return nullptr;
}

}  // namespace platform
