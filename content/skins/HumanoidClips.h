#pragma once
// The clips every skin of the humanoid rig plays. Built once and shared by all skins; each
// skin takes them with its own fade settings.

#include "platform/anim/AnimationClip.h"

namespace content {

struct HumanoidClips {
    platform::ClipPtr idle, walk, run;
    platform::ClipPtr jumpStand, jumpMove, jumpEnd;
    platform::ClipPtr dig, hit;
    platform::ClipPtr climbUp, climbDown;
    platform::ClipPtr hover;
};

const HumanoidClips& MinerClips();

}  // namespace content
