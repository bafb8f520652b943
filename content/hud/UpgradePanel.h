#pragma once
// The upgrade panel: a button under the wallet opens it; one row per stat (power, speed, luck)
// with the stat's icon, a level bar, "level/max" and an upgrade button showing the next price.
// An upgrade that can be had plays the arrow-and-coin celebration over the stat's icon.
// Keyboard: U opens and closes it, 1 2 3 upgrade, its X closes; gamepad: LT opens and closes
// it, LB RB RT upgrade.

#include <vector>

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform
class StatProgressDisplay;

namespace content {

struct UpgradePanelParts {
    platform::SceneObject* openButton = nullptr;
    platform::SceneObject* panel = nullptr;  // inactive until opened
    std::vector<StatProgressDisplay*> rows;  // power, speed, luck
};

UpgradePanelParts BuildUpgradePanel(platform::Scene& scene, platform::SceneObject& hudCanvas);

}  // namespace content
