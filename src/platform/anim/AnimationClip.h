#pragma once
// A keyframed clip of the humanoid rig: per-bone rotations relative to the rest pose (authored as
// Euler degrees), an optional offset of the hips from their rest position, named float curves
// ("LeftFootIK", ...) and named events at points in time. Keys interpolate linearly (rotations
// by slerp); a looping clip wraps from its last key back to its first over the remaining time.
//
// Clips are immutable once built and shared between figures (std::shared_ptr<const ...>).

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/HumanoidRig.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {

// One evaluated pose: bone rotations relative to the rest pose and the hips' offset.
struct Pose {
    std::array<Quat, HumanBoneCount> Rotations;
    Vec3 HipsOffset{0};

    Pose() { Rotations.fill(Quat(1, 0, 0, 0)); }
};

class AnimationClip {
public:
    struct RotationKey {
        float Time = 0;  // seconds
        Quat Rotation{1, 0, 0, 0};
    };
    struct PositionKey {
        float Time = 0;
        Vec3 Offset{0};
    };
    struct EventKey {
        float Time = 0;
        std::string Name;
    };

    AnimationClip(std::string name, float length, bool looping);

    // ---- authoring ----
    // Euler degrees (pitch, yaw, roll) relative to the bone's rest rotation.
    AnimationClip& Key(HumanBone bone, float time, const Vec3& eulerDegrees);
    AnimationClip& HipsKey(float time, const Vec3& offset);
    AnimationClip& Curve(std::string name, AnimationCurve curve);
    AnimationClip& Event(float time, std::string name);

    // ---- playback (allocates nothing) ----
    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    bool IsLooping() const { return _looping; }
    // Whether the clip keys this bone at all; unkeyed bones stay in their rest pose.
    bool Animates(HumanBone bone) const { return !_tracks[Index(bone)].empty(); }
    // time in seconds; a looping clip wraps it, a one-shot clip holds its ends.
    void Sample(float time, Pose& out) const;
    // Null when the clip has no curve of that name.
    const AnimationCurve* FindCurve(std::string_view name) const;
    const std::vector<EventKey>& Events() const { return _events; }

private:
    float LocalTime(float time) const;

    std::string _name;
    float _length;
    bool _looping;
    std::array<std::vector<RotationKey>, HumanBoneCount> _tracks;
    std::vector<PositionKey> _hips;
    std::vector<std::pair<std::string, AnimationCurve>> _curves;
    std::vector<EventKey> _events;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace platform
