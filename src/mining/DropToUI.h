#pragma once
// A drop's icon flying across the screen to the wallet counter in two thirds of a second, on a
// path that bows upward by a random 300..600 canvas units and scales along _scale. On arrival it
// raises OnDropApplied, credits its currency and removes itself.

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"
#include "values/Currency.h"

namespace platform {
class RectTransform;
}

class DropUICanvas;

struct DropToUIDef {
    platform::AnimationCurve OffsetY;  // upward bow along the flight, 0..1
    platform::AnimationCurve Scale;    // icon scale along the flight
};

class DropToUI : public platform::Component {
public:
    static constexpr float FlightSpeed = 1.5f;  // of the way per second
    static constexpr float MinSpread = 300, MaxSpread = 600;

    // An icon arrived. The wallet owns the event (it sits below mining); this is the same one.
    static platform::Event<>& OnDropApplied();

    explicit DropToUI(DropToUIDef def = {})
        : _offsetY(std::move(def.OffsetY)), _scale(std::move(def.Scale)) {}

    void Init(DropUICanvas* dropUICanvas, const Currency& currency);
    const Currency& GetCurrency() const { return _currency; }
    float PositionTime() const { return _positionTime; }
    bool HasArrived() const { return _arrived; }

    void Created() override;
    void Enabled() override;
    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void Begin();
    void DestroySelf();
    platform::Vec2 Position() const;
    void SetPosition(platform::Vec2 p);

    platform::AnimationCurve _offsetY;
    platform::AnimationCurve _scale;
    platform::Vec2 targetPosition{0};

    Currency _currency;
    DropUICanvas* _dropUICanvas = nullptr;
    platform::RectTransform* _rect = nullptr;
    platform::Vec2 _startPosition{0};
    float _positionTime = 0;
    float _spread = 0;
    bool _arrived = false;
    bool _started = false;
};
