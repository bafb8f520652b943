#pragma once
// Advances every live AnimationPlayer in the engine's Animate phase (after tweens, before the
// late-frame hooks), on scaled game time. One system lives beside the Engine and is current
// while it lives; players register themselves while they are live.

#include <vector>

#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"

namespace platform {

class AnimationPlayer;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem* Current();

    void Add(AnimationPlayer& player);
    void Remove(AnimationPlayer& player);
    std::size_t Count() const;

    void Animate(float dt) override;

private:
    Engine& _engine;
    std::vector<AnimationPlayer*> _players;
    bool _walking = false;
    CurrentInstance<AnimationSystem> _current{*this};  // last, so it is undone first
};

}  // namespace platform
