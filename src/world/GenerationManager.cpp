/*
 * Created publishes the registry and indexes its templates by id; zones then build a key with IdOf
 * and look it up with GetObject. Both sides must spell the key alike, because the match is on text
 * and not on the number.
 */
#include "world/GenerationManager.h"

#include <cmath>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

GenerationManager::GenerationManager() : GenerationManager(GenerationManagerDef{}) {}

GenerationManager::GenerationManager(GenerationManagerDef def) : _rewards(std::move(def.Rewards)) {}

void GenerationManager::Created() {
    Publish(*this);
    for (const GenerationObject& reward : _rewards)
        if (!_rewardsDictionary.emplace(reward.Id, reward.GenerationObj).second)
            platform::Log::Warning(
                "GenerationManager: id \"{}\" is registered twice; the first template stays", reward.Id);
}

// The pointer leads into the registry's own map, so copy the string if it must outlive the
// registry.
const std::string* GenerationManager::GetObject(std::string_view id) {
    GenerationManager* self = Instance();
    if (!self) return nullptr;
    auto it = self->_rewardsDictionary.find(std::string(id));
    return it == self->_rewardsDictionary.end() ? nullptr : &it->second;
}

// 3 becomes "3.00", and 2.999 rounds to the same key. Infinities and NaN share the key "nan".
std::string GenerationManager::IdOf(float index) {
    // The fixed format is the invariant culture's "0.00": a point, never a comma.
    return std::isfinite(index) ? platform::Format("{:.2f}", index) : std::string("nan");
}

void GenerationManager::Describe(platform::Description& d) const {
    std::string ids;
    for (const GenerationObject& reward : _rewards) {
        if (!ids.empty()) ids += " ";
        ids += reward.Id + "=" + reward.GenerationObj;
    }
    d.Set("rewards", ids);
}
