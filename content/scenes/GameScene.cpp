#include "platform/core/Scene.h"
#include "scenes/Scenes.h"
#include "templates/CharacterTemplate.h"

using platform::Vec3;

namespace content {

// The test arena: something of every kind the character reacts to, laid out around the start.
void RegisterGameScene() {
    platform::SceneRegistry::Register("GameScene", [](platform::Scene& scene) {
        auto& world = scene.CreateObject("World");
        world.SetTag("World");

        const Vec3 start{0, 1, 0};
        BuildBox(scene, "Ground", {0, -0.5f, 0}, {60, 1, 60});
        BuildBox(scene, "Ledge", {-10, 1, 0}, {6, 2, 6});
        BuildBox(scene, "Ramp", {10, 1, 0}, {4, 0.5f, 10}, {-15, 0, 0});
        BuildMovingPlatform(scene, {-3, 1.25f, -10}, {3, 0.5f, 3}, {6, 0, 0}, 2);
        BuildClimbWall(scene, {0, 0, 10}, {4, 6, 1});
        BuildTrampoline(scene, {5, 0.5f, 5}, 10);
        BuildPickup(scene, {-5, 1, 5}, 0);
        BuildMainCamera(scene, start);
        BuildCharacter(scene, start);
    });
}

}  // namespace content
