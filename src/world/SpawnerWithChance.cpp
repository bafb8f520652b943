/*
 * Rolls once per Spawn call and, on success, instantiates a randomly picked template at this
 * object's placement.
 */
#include "world/SpawnerWithChance.h"

#include <utility>

#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"

SpawnerWithChance::SpawnerWithChance(SpawnerWithChanceDef def)
    : _spawnables(std::move(def.Spawnables)),
      _underRoot(def.UnderRoot),
      _spawnChance(std::move(def.SpawnChance)) {}

void SpawnerWithChance::Spawn() {
    const float r = platform::Random::Value();
    // With a chance of 0.25, a draw of 0.1 spawns and one of 0.25 does not. The negated form also
    // turns away a NaN chance. An empty list must return here, before it is indexed.
    if (!(r < _spawnChance.Value()) || _spawnables.empty()) return;
    const std::string& chosen = _spawnables[static_cast<std::size_t>(
        platform::Random::Range(0, static_cast<int>(_spawnables.size())))];
    platform::SceneNode* parent = _underRoot ? _underRoot->Parent() : nullptr;
    // Only a successful instantiation raises the count.
    if (platform::Templates::Instantiate(Object().GetScene(), chosen, parent ? &parent->Object() : nullptr,
                                         platform::Placement{Node().Position(), Node().Rotation()}))
        ++_spawnedCount;
}

void SpawnerWithChance::Describe(platform::Description& d) const {
    d.Set("spawnChance", _spawnChance.Value());
    d.Set("spawnables", static_cast<int>(_spawnables.size()));
    d.Set("spawned", _spawnedCount);
}
