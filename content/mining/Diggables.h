#pragma once
// The diggable kinds of the game and the builders that stand them in a scene: the rock with its
// collider, health, tap target, model, hit and break particles and ground circle, and its health
// bar on the shared bar canvas.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform
class Character;
struct CoinDigableDef;
class LocationDependencies;
class MineObject;

namespace content {

enum class DigableLook { Rock, Vein, Crystal };

struct DigableKind {
    std::string id;  // also names its balance rows (HpKey, DropKey)
    std::string name;
    float hp = 10;             // built-in health; the balance row replaces it
    std::vector<float> drops;  // amount per currency number, as the drop row reads
    DigableLook look = DigableLook::Rock;
    float size = 1;  // metres across, roughly
    platform::Color rock{0.55f, 0.55f, 0.58f, 1};
    platform::Color ore{0.55f, 0.55f, 0.58f, 1};
};

// The balance rows of a kind: its health ("hp." + id, parameters sheet) and its drop ("drop." + id,
// purchases sheet: an amount per currency number).
std::string HpKey(const std::string& id);
std::string DropKey(const std::string& id);

// Every kind, small rocks first and rich veins last.
const std::vector<DigableKind>& DigableKinds();
const DigableKind* FindDigableKind(const std::string& id);

// The screen canvas the health bars float on, the circle container and the scene registry of
// diggables. Call once per scene, after the character exists.
LocationDependencies& BuildMiningDependencies(platform::Scene& scene, Character* character);

// The game scene's mining: the registry and the quarry of every kind near the start.
void BuildMiningArea(platform::Scene& scene, Character& character);

// A diggable of the kind standing on the ground at position (y is the ground height). It takes
// its balance rows when asked to sync (MineObject::Sync), as a zone's spawn or a Synchronizer does.
// adjust, when set, may change the drop's definition before the drop is made.
MineObject& BuildDiggable(platform::Scene& scene, const DigableKind& kind, platform::Vec3 position,
                          float yaw = 0, const std::function<void(CoinDigableDef&)>& adjust = {});

}  // namespace content
