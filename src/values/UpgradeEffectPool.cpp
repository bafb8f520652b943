/*
 * An upgrade press starts at most one resting effect; a press on a stat that can't be bought, or
 * while none is resting, is dropped and not queued.
 */
#include "values/UpgradeEffectPool.h"

#include "platform/core/SceneObject.h"
#include "values/StatProgressDisplay.h"

void UpgradeEffectPool::Created() {
    if (_statProgress)
        SubscribeUntilDestroyed(_statProgress->OnUpgradePressed(), this, &UpgradeEffectPool::ShowEffect);
}

void UpgradeEffectPool::ShowEffect() {
    if (!_statProgress || !_statProgress->IsStatPurchasable()) return;
    for (platform::SceneObject* effect : _effects) {
        // The active flag is the whole record of use: an effect that has switched itself off can
        // be picked again.
        if (!effect || effect->IsDestroyed() || effect->ActiveSelf()) continue;
        effect->SetActive(true);
        ++_shown;
        return;
    }
}

void UpgradeEffectPool::Describe(platform::Description& d) const {
    int playing = 0;
    for (const platform::SceneObject* effect : _effects)
        if (effect && effect->ActiveSelf()) ++playing;
    d.Set("effects", static_cast<int>(_effects.size()));
    d.Set("playing", playing);
    d.Set("shown", _shown);
}
