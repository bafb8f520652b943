#pragma once
// A piece of a drop in the world. It hops (its model follows _gravity over the first second,
// spinning), slides outward during that second, and is collected when the character is within
// 3.5 m after the first second, or by itself as soon as it has settled: when the hop is over plus
// a random 0.05..0.3 s, so a big drop streams to the wallet instead of leaving in one lump.
// Collecting turns it into a DropToUI icon where it is seen on screen and removes it. DropCoin is the kind
// the game's pieces use; it adds nothing.

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"
#include "values/Currency.h"

namespace platform {
class SceneNode;
}

class DropUICanvas;

struct DropCurrencyDef {
    platform::SceneNode* Model = nullptr;  // hops and spins
    platform::AnimationCurve Gravity;      // hop height over the first second, 0..1
    std::string DropTemplate;              // template of the DropToUI icon
};

class DropCurrency : public platform::Component {
public:
    static constexpr float HopHeight = 2.5f;       // metres at a _gravity of 1
    static constexpr float SpinSpeed = 150;        // degrees per second
    static constexpr float SlideSpeed = 3;         // times _movePosition, metres per second
    static constexpr float PickUpDistance = 3.5f;  // metres
    static constexpr float PickUpAfter = 1;        // seconds before the character can collect it
    static constexpr float SelfCollectAfter = 1;   // seconds after _applyDelay: the hop's length
    static constexpr float MinApplyDelay = 0.05f, MaxApplyDelay = 0.3f;  // seconds

    void Init(DropUICanvas* canvas, platform::SceneNode* character, const Currency& currency);
    const Currency& GetCurrency() const { return _currency; }
    bool IsApplied() const { return _applied; }
    float ApplyDelay() const { return _applyDelay; }
    float ApplyTime() const { return _applyTime; }

    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

protected:
    explicit DropCurrency(DropCurrencyDef def)
        : _model(def.Model), _gravity(std::move(def.Gravity)), _dropTemplate(std::move(def.DropTemplate)) {}

private:
    void Apply();

    platform::SceneNode* _model;
    platform::AnimationCurve _gravity;
    std::string _dropTemplate;

    Currency _currency;
    DropUICanvas* _dropUiCanvas = nullptr;
    platform::SceneNode* _character = nullptr;
    platform::Vec3 _movePosition{0};
    float _gravityCurveX = 0;
    float _applyTime = 0;
    float _applyDelay = 0;
    bool _applied = false;
};

class DropCoin final : public DropCurrency {
public:
    explicit DropCoin(DropCurrencyDef def = {}) : DropCurrency(std::move(def)) {}
};
