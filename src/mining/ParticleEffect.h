#pragma once
// A burst of shards: each time its object becomes active, its shards fly out from the node with
// random speeds, fall, tumble and shrink away; once they are gone the effect deactivates its own
// object (so a pool can play it again). _lifeTime, when not 0, also deactivates it that long
// after creation.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class SceneNode;
}

class ParticleEffect : public platform::Component {
public:
    // Schedules Disable() after time seconds.
    void Disable(float time);
    void Disable();
    // Removed from the scene, instead of kept, once it deactivates (a break's effect, detached
    // from the diggable that is gone).
    void DestroyWhenDisabled() { _destroyWhenDisabled = true; }
    bool Playing() const { return _age < _burstDuration; }

    void Created() override;
    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    float _lifeTime = 0;  // seconds; 0 = none
    platform::Color _color{0.6f, 0.6f, 0.6f, 1};
    int _shardCount = 10;
    float _shardSize = 0.18f;     // metres
    float _speed = 4;             // metres per second, outward
    float _burstDuration = 0.8f;  // seconds until the shards are gone
    float _gravity = 14;          // metres per second squared

private:
    struct Shard {
        platform::SceneNode* node = nullptr;
        platform::Vec3 velocity{0};
        platform::Vec3 spin{0};
        float size = 0;
    };
    std::vector<Shard> _shards;
    float _age = 0;
    bool _destroyWhenDisabled = false;
};
