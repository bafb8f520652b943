#pragma once
// Shows a delayed trigger's dwell: a fill that grows from empty to full over the delay, with
// objects shown only while it fills (and others hidden meanwhile). The character leaving
// resets it to its idle look at once.
//
// It listens to the trigger only while enabled, so a trigger that outlives it (or a reload)
// never calls into an indicator that is gone.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class TriggerInteractionDelayed;

namespace platform {
class Image;
class SceneObject;
}  // namespace platform

struct InteractionDelayIndicatorDef {
    TriggerInteractionDelayed* DelayedTrigger = nullptr;
    std::vector<platform::SceneObject*> EnableOnInteraction = {};   // shown while the fill runs
    std::vector<platform::SceneObject*> DisableOnInteraction = {};  // hidden while the fill runs
    platform::Image* FillImage = nullptr;
};

class InteractionDelayIndicator : public platform::Component {
public:
    explicit InteractionDelayIndicator(InteractionDelayIndicatorDef def = {})
        : _delayedTrigger(def.DelayedTrigger),
          _enableOnInteraction(std::move(def.EnableOnInteraction)),
          _disableOnInteraction(std::move(def.DisableOnInteraction)),
          _fillImage(def.FillImage) {}

    void ShowInteraction(float time);
    void BreakInteraction();
    bool IsFilling() const { return static_cast<bool>(_fill); }

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine Fill(float time);
    void SetFill(float amount);
    void SetInteracting(bool on);

    TriggerInteractionDelayed* _delayedTrigger = nullptr;
    std::vector<platform::SceneObject*> _enableOnInteraction;
    std::vector<platform::SceneObject*> _disableOnInteraction;
    platform::Image* _fillImage = nullptr;
    platform::RoutineHandle _fill;
};
