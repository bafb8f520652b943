#pragma once
// Effects played when an upgrade is pressed and can be had: ShowEffect activates the first
// resting effect of the pool (each deactivates itself when done). The pool listens to its
// display's upgrade presses, which come before the upgrade itself.

#include <vector>

#include "platform/core/Component.h"

namespace platform {
class SceneObject;
}
class StatProgressDisplay;

struct UpgradeEffectPoolDef {
    StatProgressDisplay* StatProgress = nullptr;
    std::vector<platform::SceneObject*> Effects;
};

class UpgradeEffectPool : public platform::Component {
public:
    explicit UpgradeEffectPool(UpgradeEffectPoolDef def = {})
        : _statProgress(def.StatProgress), _effects(std::move(def.Effects)) {}

    void ShowEffect();
    int Shown() const { return _shown; }

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    StatProgressDisplay* _statProgress = nullptr;
    std::vector<platform::SceneObject*> _effects;
    int _shown = 0;
};
