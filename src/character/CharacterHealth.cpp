/*
 * Lets a hit through only when the cool-down, which Frame runs down, has expired.
 */
#include "character/CharacterHealth.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

void CharacterHealth::Frame() {
    if (_coolDown > 0) _coolDown -= platform::Time::DeltaTime();
}

void CharacterHealth::ApplyDamage(float damage) {
    if (_coolDown > 0) return;
    _coolDown = 1;
    // Health is tested before the subtraction: from 3, three hits of 1 leave 0 and the fourth
    // reloads the scene.
    if (_health > 0) {
        if (_impulseSource) _impulseSource(0.1f);
        _health -= damage;
        return;
    }
    auto& engine = Object().GetScene().GetEngine();
    engine.LoadScene(engine.ActiveScene().Name());
}

void CharacterHealth::Describe(platform::Description& d) const {
    d.Set("health", _health);
    d.Set("coolDown", _coolDown);
}
