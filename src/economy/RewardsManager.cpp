/*
 * Lists the rewards a scene's manager was built with in a catalogue kept on the engine's context,
 * and finds them there by id. Created adds the manager's own entries to that catalogue; the static
 * lookups read the catalogue and not the manager, so they find a reward once Created has run. A
 * number is first turned into an id by RewardId and then matched as text.
 */
#include "economy/RewardsManager.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"

namespace {

// The run's catalogue: a reload of the scene lists its rewards again, and the first listing wins.
struct RunRewards {
    std::vector<std::shared_ptr<RewardsManager::AbstractReward>> Rewards;
};

RunRewards* RunCatalogue(bool make) {
    platform::Engine& engine = platform::Engine::Current();
    // Only Created asks to make the catalogue. Readers pass false and must handle null, which they
    // turn into a null reward or an empty list.
    if (make) return &engine.GetContext().Keep<RunRewards>(engine.PersistentScene());
    return engine.GetContext().Get<RunRewards>();
}

}  // namespace

void RewardsManager::AbstractReward::Describe(platform::Description& d) const {
    d.Set("Id", _id);
    d.Set("Kind", Kind());
    if (!_name.empty()) d.Set("name", _name);
}

RewardsManager::RewardsManager(RewardsManagerDef def) : _rewards(std::move(def.Rewards)) {}

RewardsManager::~RewardsManager() = default;

std::string RewardsManager::RewardId(float index) {
    if (!std::isfinite(index)) return {};
    // 2.5 has a fraction of 0.5 and becomes "2.50". For a negative number the difference is zero
    // or below, so -2.5 takes the plain form below.
    if (index - std::trunc(index) >= 0.01f) return platform::Format("{:.2f}", index);
    std::string text = platform::NumberFormat::FloatText(index);
    // Ids are written with a point whatever the device's separator.
    const std::string separator = platform::NumberFormat::DecimalSeparator();
    if (separator != ".")
        for (std::size_t at = text.find(separator); at != std::string::npos;
             at = text.find(separator, at + 1))
            text.replace(at, separator.size(), ".");
    return text;
}

std::shared_ptr<RewardsManager::AbstractReward> RewardsManager::GetReward(float index) {
    const std::string id = RewardId(index);
    if (id.empty()) return nullptr;
    return GetReward(std::string_view(id));
}

std::shared_ptr<RewardsManager::AbstractReward> RewardsManager::GetReward(std::string_view id) {
    const RunRewards* catalogue = RunCatalogue(false);
    if (!catalogue) return nullptr;
    for (const auto& reward : catalogue->Rewards)
        if (reward->Id() == id) return reward;
    return nullptr;
}

std::vector<std::shared_ptr<RewardsManager::AbstractReward>> RewardsManager::Catalogue() {
    const RunRewards* catalogue = RunCatalogue(false);
    return catalogue ? catalogue->Rewards : std::vector<std::shared_ptr<AbstractReward>>{};
}

void RewardsManager::Created() {
    RunRewards& catalogue = *RunCatalogue(true);
    for (const auto& reward : _rewards) {
        if (!reward) continue;
        if (reward->Id().empty()) {
            platform::Log::Warning("RewardsManager: a reward without an id is not listed");
            continue;
        }
        // The lookup reads the list being filled here, so a second entry with the same id within
        // _rewards is skipped too.
        if (GetReward(std::string_view(reward->Id()))) continue;  // the first listing keeps its id
        catalogue.Rewards.push_back(reward);
    }
}

void RewardsManager::Describe(platform::Description& d) const {
    // Counts the manager's own entries, null and id-less ones included, so it can differ from the
    // catalogue's size.
    d.Set("rewards", static_cast<int>(_rewards.size()));
    const auto catalogue = Catalogue();
    d.Set("catalogue", static_cast<int>(catalogue.size()));
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        d.Set(platform::Format("catalogue.{}", i), catalogue[i]->Id() + " " + catalogue[i]->Kind());
}
