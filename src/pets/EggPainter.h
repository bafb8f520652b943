#pragma once
// Tweens the colours of an egg's material; scene events bind its operations.

#include "pets/EggMaterial.h"
#include "platform/core/Component.h"

struct EggPainterDef {
    platform::SceneObject* Material = nullptr;  // the egg model whose material it paints
};

class EggPainter : public platform::Component {
public:
    explicit EggPainter(EggPainterDef def = {}) : _material(def.Material) {}

    void SetMultiplyColor(platform::Color color, float duration);
    void SetAdditiveColor(platform::Color color, float duration);
    // To color over transitionDuration, then after delayDuration back to the colour it had.
    void BlinkAdditiveColor(platform::Color color, float transitionDuration, float delayDuration);

    void Describe(platform::Description& d) const override;

private:
    void TweenColor(const char* name, platform::Color color, float duration);

    EggMaterial _material;
};
