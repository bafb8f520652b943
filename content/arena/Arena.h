#pragma once
// The test arena: something of every kind the character reacts to, laid out around the start,
// under a sky, dressed as a meadow.

#include "platform/core/Math.h"

namespace platform {
class Scene;
}  // namespace platform

namespace content {

// The opening in the east fence (from z, to z) where the location leads on beyond the arena.
inline constexpr platform::Vec2 EastOpening{-12.2f, -9.8f};

struct ArenaParts {
    platform::Vec3 start{0, 1, 0};  // where the character begins
    // The camera clears to the sky; fog fades toward it, so the far clip sets where the haze sits.
    platform::Color sky{0.56f, 0.78f, 0.96f, 1};
    float farClip = 190;
};

ArenaParts BuildArena(platform::Scene& scene);

}  // namespace content
