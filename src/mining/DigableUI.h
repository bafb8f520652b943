#pragma once
// The floating health bar of a diggable: a screen-space element that stands on a point just above
// the diggable's top (OffsetAbove measures it from the model's bounds), so a pebble's bar sits low
// and a boulder's high, each on its own rock.
// A hit brings the bar in front of every other bar. It grows in with a hit, shows the health at once and a
// trailing bar that follows slowly, and closes 5 s after the last hit. Its fades, growth and the trailing bar
// run in its own late frame, so a hit allocates nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/ValueTween.h"

namespace platform {
class CanvasGroup;
class Image;
class Label;
class RectTransform;
class SceneNode;
}  // namespace platform

struct DigableUIDef {
    platform::CanvasGroup* CanvasGroup = nullptr;  // fades the whole bar
    platform::SceneNode* HealthUI = nullptr;       // grows in with a hit
    platform::Image* HealthFill = nullptr;
    platform::Image* HealthSubFill = nullptr;  // the trailing bar
    platform::Label* DamageText = nullptr;     // "hp/max"
    // The world point the bar floats over (the diggable's node plus an offset in metres);
    // OffsetAbove gives the one that stands the bar on a model's top.
    platform::SceneNode* Anchor = nullptr;
    platform::Vec3 AnchorOffset{0, 2, 0};
};

class DigableUI : public platform::Component {
public:
    static constexpr float CloseDelay = 5;  // seconds without hits before the bar closes
    static constexpr float TopGap = 0.12f;  // metres between the diggable's top and the bar's foot

    explicit DigableUI(DigableUIDef def = {});

    void SetHealthValue(float value);
    void SetDamageText(float currentHp, float maxHp);
    void Show();
    void Close();
    float Value() const { return _value; }
    platform::CanvasGroup* GetCanvasGroup() const { return _canvasGroup; }
    platform::Image* GetHealthFill() const { return _healthFill; }
    platform::Image* GetHealthSubFill() const { return _healthSubFill; }
    platform::Label* GetDamageText() const { return _damageText; }

    void Enabled() override;
    void Disabled() override;
    void LateFrame() override;
    void Describe(platform::Description& d) const override;

    // The world point the bar's foot stands on now.
    platform::Vec3 FootPoint() const;
    // The anchor offset that stands the bar TopGap above the highest point of the live renderers
    // under `model` (their world bounds), measured from `anchor`; straight up. Measure a model at
    // rest: a hit squashes it for a moment, and the bar should not bob with it.
    static platform::Vec3 OffsetAbove(const platform::SceneNode& model, const platform::SceneNode& anchor);

private:
    platform::CanvasGroup* _canvasGroup = nullptr;
    platform::SceneNode* _healthUI = nullptr;
    platform::Image* _healthFill = nullptr;
    platform::Image* _healthSubFill = nullptr;
    platform::Label* _damageText = nullptr;
    // The world point the bar floats over (the diggable's node plus an offset).
    platform::SceneNode* _anchor = nullptr;
    platform::Vec3 _anchorOffset{0, 2, 0};

private:
    void Place();
    void Animate(float dt);

    float _value = 1;
    float _closeIn = -1;  // seconds until the bar closes; negative: no close pending
    bool _closing = false;
    // Eased out, like the tweens they replace; owned here so a hit allocates nothing.
    platform::ValueTween _alpha, _scale, _subFill;
};
