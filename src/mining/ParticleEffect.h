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

struct ParticleEffectDef {
    float LifeTime = 0;  // seconds after creation until it deactivates; 0 = never
    platform::Color Color{0.6f, 0.6f, 0.6f, 1};
    int ShardCount = 10;
    float ShardSize = 0.18f;     // metres
    float Speed = 4;             // metres per second, outward
    float BurstDuration = 0.8f;  // seconds until the shards are gone
    float Gravity = 14;          // metres per second squared
    // Stays active between bursts, each started by Play(), rather than playing once when enabled
    // and switching itself off: a puff replayed often costs no activation.
    bool KeepActive = false;
};

class ParticleEffect : public platform::Component {
public:
    explicit ParticleEffect(ParticleEffectDef def = {});

    // Schedules Disable() after time seconds.
    void Disable(float time);
    void Disable();
    // Removed from the scene, instead of kept, once it deactivates (a break's effect, detached
    // from the diggable that is gone).
    void DestroyWhenDisabled() { _destroyWhenDisabled = true; }
    bool Playing() const { return _age < _burstDuration; }
    // Bursts again from the start, where the object now is.
    void Play();

    void Created() override;
    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    float _lifeTime;
    platform::Color _color;
    int _shardCount;
    float _shardSize;
    float _speed;
    float _burstDuration;
    float _gravity;

    struct Shard {
        platform::SceneNode* node = nullptr;
        platform::Vec3 velocity{0};
        platform::Vec3 spin{0};
        float size = 0;
    };
    std::vector<Shard> _shards;
    float _age = 0;
    bool _destroyWhenDisabled = false;
    bool _keepActive = false;
};
