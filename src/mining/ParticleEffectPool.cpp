/*
 * Finds the first inactive copy and activates it, which starts its burst unless it is a KeepActive
 * effect; when all copies are active, the call does nothing.
 */
#include "mining/ParticleEffectPool.h"

#include "mining/ParticleEffect.h"
#include "platform/core/SceneObject.h"

void ParticleEffectPool::Play() {
    for (ParticleEffect* effect : _effects)
        if (effect && !effect->Object().ActiveSelf()) {
            effect->Object().SetActive(true);
            return;
        }
}

void ParticleEffectPool::Describe(platform::Description& d) const {
    int active = 0;
    for (ParticleEffect* effect : _effects)
        if (effect && effect->Object().ActiveSelf()) ++active;
    d.Set("effects", static_cast<int>(_effects.size()));
    d.Set("active", active);
}
