#pragma once
// The upgrade celebration: a coin pops up and fades, then an arrow rises with a shine and the
// pulse widget beats; after about a second and a half the object deactivates itself, ready for
// the effect pool to play it again. Positions are the UI elements' anchored positions, in the
// parent's units.

#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class CanvasGroup;
class RectTransform;
}  // namespace platform
class PulseScale;

struct UpgradeArrowUpDef {
    platform::RectTransform* ArrowRect = nullptr;
    platform::CanvasGroup* Shine = nullptr;
    platform::CanvasGroup* CoinAlpha = nullptr;
    platform::RectTransform* Coin = nullptr;
    // The coin's rise over 0..1, times 150 units.
    platform::AnimationCurve CoinOffsetCutve{{{0, 0, 0, 0}, {0.6f, 1.1f, 0, 0}, {1, 1, 0, 0}}};
    PulseScale* Pulse = nullptr;
};

class UpgradeArrowUp : public platform::Component {
public:
    static constexpr float StartOffset = -27;
    static constexpr float EndOffset = 27;
    static constexpr float DoneOffset = 25;
    static constexpr float CoinStartX = 383, CoinStartY = 84;

    explicit UpgradeArrowUp(UpgradeArrowUpDef def = {})
        : _arrowRect(def.ArrowRect),
          _shine(def.Shine),
          _coinAlpha(def.CoinAlpha),
          _coin(def.Coin),
          _coinOffsetCutve(std::move(def.CoinOffsetCutve)),
          _pulse(def.Pulse) {}

    bool IsPressed() const { return _isPressed; }
    float Offset() const { return _offset; }
    float LifeTime() const { return _lifeTime; }

    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::RectTransform* _arrowRect = nullptr;
    platform::CanvasGroup* _shine = nullptr;
    platform::CanvasGroup* _coinAlpha = nullptr;
    platform::RectTransform* _coin = nullptr;
    platform::AnimationCurve _coinOffsetCutve;
    PulseScale* _pulse = nullptr;
    float _offsetTime = 0;
    float _offset = StartOffset;
    float _lifeTime = 0;
    bool _isPressed = false;
};
