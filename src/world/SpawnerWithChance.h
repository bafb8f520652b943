#pragma once
// Places one of its templates, chosen uniformly, at its own position and rotation with a given
// chance; a coin diggable calls it when it breaks.

#include <string>
#include <vector>

#include "mining/ISpawner.h"
#include "platform/core/Component.h"
#include "values/FloatReference.h"

namespace platform {
class SceneNode;
}

struct SpawnerWithChanceDef {
    std::vector<std::string> Spawnables{};     // templates
    platform::SceneNode* UnderRoot = nullptr;  // spawned objects go under its parent; unset: the scene root
    FloatReference SpawnChance;                // 0..1
};

class SpawnerWithChance : public platform::Component, public ISpawner {
public:
    explicit SpawnerWithChance(SpawnerWithChanceDef def = {});

    void Spawn() override;
    int SpawnedCount() const { return _spawnedCount; }

    void Describe(platform::Description& d) const override;

private:
    std::vector<std::string> _spawnables;
    platform::SceneNode* _underRoot;
    FloatReference _spawnChance;
    int _spawnedCount = 0;
};
