/*
 * Creates its shards once and moves the same ones in every burst, with _age as the clock. Play
 * resets the clock and gives new random speeds, Frame runs until _age reaches _burstDuration, and
 * then the object is switched off unless _keepActive is set. Activating it again replays it
 * through Enabled.
 */
#include "mining/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

using platform::Vec3;

ParticleEffect::ParticleEffect(ParticleEffectDef def)
    : _lifeTime(def.LifeTime),
      _color(def.Color),
      _shardCount(def.ShardCount),
      _shardSize(def.ShardSize),
      _speed(def.Speed),
      _burstDuration(def.BurstDuration),
      _gravity(def.Gravity),
      _keepActive(def.KeepActive) {}

void ParticleEffect::Created() {
    platform::Material material;
    material.BaseColor = _color;
    material.Smoothness = 0.1f;
    for (int i = 0; i < _shardCount; ++i) {
        auto& shard = Object().GetScene().CreateObject("Shard", &Object());
        shard.AddComponent<platform::MeshRenderer>("box", material);
        _shards.push_back(Shard{&shard.Node(), Vec3(0), Vec3(0), 0});
    }
    if (_lifeTime != 0) Disable(_lifeTime);
}

void ParticleEffect::Enabled() {
    if (!_keepActive) return Play();
    // Waits, out of sight, for its first Play.
    _age = _burstDuration;
    // With _age already at its end Frame does nothing, so the zero scale set here stays until
    // Play.
    for (Shard& s : _shards) s.node->SetLocalScale(Vec3(0));
}

void ParticleEffect::Play() {
    _age = 0;
    for (Shard& s : _shards) {
        const float yaw = platform::Random::Range(0.0f, 2 * platform::Math::Pi);
        // With the default speed of 4 a shard leaves at 1.6 to 4 m/s sideways and 2.4 to 5.6 m/s
        // upward.
        const float out = platform::Random::Range(0.4f, 1.0f) * _speed;
        s.velocity =
            Vec3(std::sin(yaw) * out, platform::Random::Range(0.6f, 1.4f) * _speed, std::cos(yaw) * out);
        s.spin = Vec3(platform::Random::Range(-400.0f, 400.0f), platform::Random::Range(-400.0f, 400.0f), 0);
        s.size = _shardSize * platform::Random::Range(0.6f, 1.4f);
        s.node->SetLocalPosition(Vec3(0));
        s.node->SetLocalScale(Vec3(s.size));
    }
}

void ParticleEffect::Frame() {
    // Also keeps a duration of 0 away from the division below.
    if (_age >= _burstDuration) return;
    const float dt = platform::Time::DeltaTime();
    _age += dt;
    // Size falls evenly with age: 0.2 s into a burst of 0.8 s leaves 0.75 of it.
    const float left = 1 - platform::Math::Clamp01(_age / _burstDuration);
    for (Shard& s : _shards) {
        s.velocity.y -= _gravity * dt;
        s.node->SetLocalPosition(s.node->LocalPosition() + s.velocity * dt);
        s.node->SetLocalEulerAngles(s.node->LocalEulerAngles() + s.spin * dt);
        s.node->SetLocalScale(Vec3(s.size * left));
    }
    if (_age >= _burstDuration && !_keepActive) Disable();
}

void ParticleEffect::Disable(float time) {
    // The callback takes the overload without a time, which switches off at once whether or not a
    // burst is still running.
    Delay(time, [this] { Disable(); });
}

void ParticleEffect::Disable() {
    Object().SetActive(false);
    if (_destroyWhenDisabled) Object().GetScene().Destroy(Object());
}

void ParticleEffect::Describe(platform::Description& d) const {
    d.Set("_lifeTime", _lifeTime);
    d.Set("playing", Playing());
    d.Set("shards", static_cast<int>(_shards.size()));
}
