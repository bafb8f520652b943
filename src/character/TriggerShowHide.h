#pragma once
// Pops a widget in while the character is inside the zone and shrinks it away when it leaves.

#include "character/AbstractTrigger.h"

class TweenShowHideScale;

struct TriggerShowHideDef {
    TweenShowHideScale* Target = nullptr;
};

class TriggerShowHide : public AbstractTrigger {
public:
    explicit TriggerShowHide(TriggerShowHideDef def = {}) : _target(def.Target) {}

    void Describe(platform::Description& d) const override { d.Set("hasTarget", _target != nullptr); }

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;

private:
    TweenShowHideScale* _target = nullptr;
};
