/*
 * Animates the egg's two colour slots by building tweens that read and write through EggMaterial.
 * The callbacks hold their own copy of the material, which is just a model pointer, and the tweens
 * are linked to this component.
 */
#include "pets/EggPainter.h"

#include <algorithm>

#include "platform/tween/Tweens.h"

namespace Tweens = platform::Tweens;

// The name is kept as a bare pointer for the whole tween, so it must outlive it; the callers here
// pass string literals.
void EggPainter::TweenColor(const char* name, platform::Color color, float duration) {
    EggMaterial material = _material;
    Tweens::To([material, name] { return material.GetColor(name); },
               [material, name](const platform::Color& c) { material.SetColor(name, c); }, color,
               std::max(0.0f, duration))
        .SetLink(*this);
}

void EggPainter::SetMultiplyColor(platform::Color color, float duration) {
    TweenColor("_MultColor", color, duration);
}

void EggPainter::SetAdditiveColor(platform::Color color, float duration) {
    TweenColor("_AddColor", color, duration);
}

void EggPainter::BlinkAdditiveColor(platform::Color color, float transitionDuration, float delayDuration) {
    EggMaterial material = _material;
    // Read once, at the call: the return goes to whatever the slot held at that moment.
    const platform::Color before = material.GetColor("_AddColor");
    auto get = [material] { return material.GetColor("_AddColor"); };
    auto set = [material](const platform::Color& c) { material.SetColor("_AddColor", c); };
    // Used for both directions, so 0.2 with a delay of 0.5 takes 0.9 s in total.
    const float t = std::max(0.0f, transitionDuration);
    Tweens::CreateSequence()
        .Append(Tweens::To(get, set, color, t))
        .AppendInterval(std::max(0.0f, delayDuration))
        .Append(Tweens::To(get, set, before, t))
        .SetLink(*this);
}

void EggPainter::Describe(platform::Description& d) const {
    d.Set("multColor", _material.GetColor("_MultColor"));
    d.Set("addColor", _material.GetColor("_AddColor"));
}
