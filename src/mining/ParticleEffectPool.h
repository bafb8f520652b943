#pragma once
// A few copies of a hit's effect: Play() starts the first one that is not already playing.

#include <utility>
#include <vector>

#include "platform/core/Component.h"

class ParticleEffect;

struct ParticleEffectPoolDef {
    std::vector<ParticleEffect*> Effects;  // the copies, played in turn
};

class ParticleEffectPool : public platform::Component {
public:
    explicit ParticleEffectPool(ParticleEffectPoolDef def = {}) : _effects(std::move(def.Effects)) {}

    void Play();
    void Describe(platform::Description& d) const override;

    const std::vector<ParticleEffect*>& Effects() const { return _effects; }

private:
    std::vector<ParticleEffect*> _effects;
};
