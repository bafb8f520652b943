#pragma once
// A few copies of a hit's effect: Play() starts the first one that is not already playing.

#include <vector>

#include "platform/core/Component.h"

class ParticleEffect;

class ParticleEffectPool : public platform::Component {
public:
    void Play();
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    std::vector<ParticleEffect*> _effects;
};
