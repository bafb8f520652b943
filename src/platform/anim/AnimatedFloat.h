#pragma once
// Reads named float curves of whatever the player is playing ("LeftFootIK", "RightFootIK"),
// blended as the clips are. Indexing is by position in the name list given at creation.

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/anim/AnimationPlayer.h"

namespace platform {

template <std::size_t N>
class AnimatedFloat {
public:
    AnimatedFloat() { _slots.fill(-1); }
    AnimatedFloat(AnimationPlayer& player, const std::array<std::string_view, N>& names) : _player(&player) {
        for (std::size_t i = 0; i < N; ++i) _slots[i] = player.FloatIndex(names[i]);
    }

    // 0 for a name the player could not register, or before creation.
    float operator[](std::size_t i) const { return _player && i < N ? _player->GetFloat(_slots[i]) : 0.0f; }
    std::size_t Count() const { return N; }

private:
    AnimationPlayer* _player = nullptr;
    std::array<int, N> _slots{};
};

}  // namespace platform
