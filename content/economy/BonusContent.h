#pragma once
// The stats' machinery in the game scene: the bonus controller with every stat (it initialises
// them and ticks running bonuses), the random bonus drop on the character's digs, and the row of
// countdown badges at the top of the screen.

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform
class BonusController;
class BonusesIndicatorPanel;
class Character;
class RandomBonusDrop;

namespace content {

inline constexpr const char* BonusBadgeTemplate = "BonusBadge";

struct BonusParts {
    BonusController* controller = nullptr;
    RandomBonusDrop* drop = nullptr;
    BonusesIndicatorPanel* badges = nullptr;
};

BonusParts BuildBonuses(platform::Scene& scene, Character* character, platform::SceneObject& hudCanvas);

// The stat icons, the badge template and the script command "bonus power|speed|luck SECONDS".
void RegisterBonusContent();

}  // namespace content
