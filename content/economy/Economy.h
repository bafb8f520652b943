#pragma once
// The purchase side of the game scene: the prompts, the reveal and the alerts, and the purchase
// points in the world (the paywall pen, the skin stands, the advert bonus, the dwell pad).

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class Character;

namespace content {

struct EconomyParts {
    platform::SceneObject* screens = nullptr;  // the canvas of the prompts and the reveal
    platform::SceneObject* payWall = nullptr;
    platform::SceneObject* knightStand = nullptr;
    platform::SceneObject* robotStand = nullptr;
    platform::SceneObject* bonus = nullptr;
    platform::SceneObject* pad = nullptr;
};

// hud: the HUD canvas, hidden while the reveal shows.
EconomyParts BuildEconomy(platform::Scene& scene, platform::SceneObject* hud);

// The prompt screens alone, for tests that drive sales without the world.
platform::SceneObject& BuildPurchaseScreens(platform::Scene& scene, platform::SceneObject* hud);

// The "TextAlert" template and the reveal's models.
void RegisterEconomyTemplates();
// "click PATH": presses the UI button at that object path.
void RegisterEconomyScriptCommands();

}  // namespace content
