/*
 * Keeps a list of player pointers it does not own and evaluates the active ones in the order they
 * were added. The constructor registers the system with the engine, whose Animate call walks the
 * list, and the destructor unregisters it. Add and Remove may both be called from inside that
 * walk.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/SceneObject.h"

namespace platform {
AnimationSystem::AnimationSystem(Engine& engine) : _engine(engine) {
    _engine.AddSystem(*this);
}

AnimationSystem::~AnimationSystem() {
    _engine.RemoveSystem(*this);
}

AnimationSystem* AnimationSystem::Current() {
    return CurrentInstance<AnimationSystem>::Get();
}

void AnimationSystem::Add(AnimationPlayer& player) {
    if (std::find(_players.begin(), _players.end(), &player) == _players.end()) _players.push_back(&player);
}

void AnimationSystem::Remove(AnimationPlayer& player) {
    auto it = std::find(_players.begin(), _players.end(), &player);
    if (it == _players.end()) return;
    // Mid-walk a removal only blanks the slot, so the walk's index stays valid.
    if (_walking)
        *it = nullptr;
    else
        _players.erase(it);
}

std::size_t AnimationSystem::Count() const {
    // Slots blanked during a walk stay until it ends, so they are not counted.
    return static_cast<std::size_t>(
        std::count_if(_players.begin(), _players.end(), [](auto* p) { return p; }));
}

void AnimationSystem::Animate(float dt) {
    _walking = true;
    // By index: a callback may enable another player, which appends.
    for (std::size_t i = 0; i < _players.size(); ++i) {
        AnimationPlayer* p = _players[i];
        // A skipped player keeps its slot and is tried again on the next walk.
        if (!p || !p->IsActiveAndEnabled() || p->Object().IsDestroyed()) continue;
        _engine.Call(p, "Animate", [&] { p->Evaluate(dt); });
    }
    _walking = false;
    std::erase(_players, nullptr);
}

}  // namespace platform
