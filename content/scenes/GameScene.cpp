/*
 * Builds the game scene by calling the builders of its subsystems in order of dependency, and
 * registers that under the name "GameScene". Results of early calls feed later ones: the arena
 * gives the start point, the sky colour and the view distance, the HUD its root and pets button,
 * and the character, pets, eggs and pay wall go to the builders that need them. A call must
 * therefore stay below those whose results it takes.
 */
#include "arena/Arena.h"
#include "camera/CameraRig.h"
#include "character/ActionButton.h"
#include "character/Character.h"
#include "character/CharacterBuilder.h"
#include "economy/BonusContent.h"
#include "economy/Chests.h"
#include "economy/Economy.h"
#include "economy/TimerGift.h"
#include "hud/Hud.h"
#include "hud/UpgradePanel.h"
#include "mining/Diggables.h"
#include "mining/Drops.h"
#include "pets/Eggs.h"
#include "pets/PetScreen.h"
#include "pets/Pets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Scenes.h"
#include "services/Services.h"
#include "skins/Skins.h"
#include "tutorial/TutorialArea.h"
#include "values/Balance.h"
#include "values/Stats.h"
#include "values/WalletCounter.h"
#include "world/Location.h"
#include "world/Zones.h"

namespace content {
namespace {

// Each subsystem's content comes in with one call here. The scene load is one batch, so the
// character's Created hook runs after the camera exists and still finds the main camera.
void BuildGameScene(platform::Scene& scene) {
    BuildDataUpdater(scene);  // a start from the boot scene brings its own, and this one goes
    BuildServices(scene);
    const ArenaParts arena = BuildArena(scene);
    const HudParts hud = BuildHud(scene);
    BuildPauseMenu(scene);
    // The coin icon's node is optional: a HUD without a coin counter, or a counter without an
    // icon, passes null.
    BuildDrops(scene, *hud.root,
               hud.wallet.coins && hud.wallet.coins->Icon() ? &hud.wallet.coins->Icon()->Node() : nullptr);
    Character& character = BuildCharacter(scene, arena.start);
    BuildSkinCatalogue(scene, &character);
    BuildMiningArea(scene, character);
    BuildGenerationZones(scene);
    // The screen comes before the pet system, which puts its parts into the inventory's definition
    // while building it.
    const PetScreenParts petScreen = BuildPetScreen(scene, hud.pets);
    PetInventorySystem& pets = BuildPetSystem(scene, character, Effects().power, &petScreen);
    const EggParts eggs = BuildEggs(scene, pets, hud.pets);
    BuildBonuses(scene, &character, *hud.root);
    const EconomyParts economy = BuildEconomy(scene, hud.root);
    HideEggSignsUnderReveal(scene);
    BuildLocation(
        scene, {.penGate = economy.payWall, .penStand = &eggs.Crystal, .inventory = &pets, .hud = hud.root});
    BuildChests(scene);
    BuildUpgradePanel(scene, *hud.root);
    BuildTimerGift(scene, hud);
    auto& cameraObject = BuildCameraRig(scene, &character.Object());
    BuildTutorialArea(scene, character);
    // The sky and the far plane come from the arena, so the view distance follows the arena that
    // was built.
    if (auto* camera = cameraObject.GetComponent<platform::Camera>()) {
        camera->SetBackgroundColor(arena.sky);
        camera->SetClipPlanes(0.1f, arena.farClip);
    }
}

}  // namespace

void RegisterGameScene() {
    platform::SceneRegistry::Register("GameScene", BuildGameScene);
}

}  // namespace content
