#pragma once
// The player's stats: power (the scale on every pet's damage), speed (the character's speed
// modifier) and luck (the chance of a lucky drop), each priced and valued by its columns of the
// stats sheet and boosted by its timed bonus. Value assets: made once per run (registered in
// platform::Assets) and shared by every scene; the bonus controller initialises them.

#include <memory>
#include <vector>

class FloatVariable;
class StatBonusFloat;

namespace content {

// Sheet of the stat icons; icon n is the stat of Bonuses n (power, speed, luck).
inline constexpr const char* StatIconSheet = "stats";

struct GameStats {
    std::shared_ptr<StatBonusFloat> power;
    std::shared_ptr<StatBonusFloat> speed;
    std::shared_ptr<StatBonusFloat> luck;
    std::vector<std::shared_ptr<StatBonusFloat>> All() const { return {power, speed, luck}; }
};

// The values the stats write, for the builders that hand them to what they change.
struct StatEffects {
    std::shared_ptr<FloatVariable> power;           // pet damage scale, 1 at level 0
    std::shared_ptr<FloatVariable> speed;           // character speed modifier, 1 at level 0
    std::shared_ptr<FloatVariable> luckChance;      // chance of a lucky drop
    std::shared_ptr<FloatVariable> luckMultiplier;  // factor of a lucky drop ("luck.multiplier")
};

// The registered stats; made and registered on first use.
GameStats Stats();
StatEffects Effects();

// Registers the "stats" icon sheet.
void RegisterStatIcons();

}  // namespace content
