#pragma once
// The new player's tutorial around the spawn: the guide and its pet with the gold vein the pet
// digs, the gold rocks of the first minutes, the fence of the area with the wall before the
// meadow egg stand, the hints, the path line from the player, the upgrade spot the guide ends at,
// and the skip control. Build it after the character, the HUD, the pets and the egg stands.

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform
class Character;
class TutorialProcess;

namespace content {

TutorialProcess& BuildTutorialArea(platform::Scene& scene, Character& character);

}  // namespace content
