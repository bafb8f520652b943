#pragma once
// The reward catalogue of the game scene and its two chests behind the quarry, each with its drop
// list on a sign that pops up while the player is near.

namespace platform {
class Scene;
}  // namespace platform
class Chest;
class RewardsManager;

namespace content {

inline constexpr const char* DropNoteTemplate = "DropNote";

struct ChestParts {
    RewardsManager* rewards = nullptr;
    Chest* small = nullptr;
    Chest* big = nullptr;
};

// The catalogue with every reward the game's tables may name, by number:
//   1 coins, 2 diamonds (parameter: the amount), 3 power, 4 speed, 5 luck (a bonus),
//   6 a random pet (parameter: the rarity group), 7 a given pet (parameter: its id),
//   8 a random skin the player does not own yet.
RewardsManager& BuildRewardsManager(platform::Scene& scene);

// The catalogue and the chests.
ChestParts BuildChests(platform::Scene& scene);

// The chest models ("Chest:small", "Chest:big") and the drop list's cell.
void RegisterChestTemplates();

}  // namespace content
