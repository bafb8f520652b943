/*
 * Stores rotation keys per bone, hip offsets, named curves and events, and samples a pose at a
 * given time. The building methods return the clip for chaining and insert keys in time order,
 * which Segment's binary search relies on. Sample maps the time into the clip with LocalTime, has
 * Segment find the two keys around it, and blends them; curves and events take no part in that.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

template <class K>
void InsertSorted(std::vector<K>& keys, K key) {
    // Finds the first key later than the new one, so keys of equal time stay in the order they
    // were added: two keys at 1.0 make a jump from the first to the second.
    auto at =
        std::upper_bound(keys.begin(), keys.end(), key.Time, [](float t, const K& k) { return t < k.Time; });
    keys.insert(at, std::move(key));
}

// Index of the segment [i, i+1] holding t and the fraction along it; looping clips use a final
// segment from the last key back to the first at `length`.
template <class K>
bool Segment(const std::vector<K>& keys, float t, float length, bool looping, std::size_t& i, std::size_t& j,
             float& f) {
    if (keys.size() == 1 || t <= keys.front().Time) {
        if (looping && keys.size() > 1 && t < keys.front().Time) {
            // Before the first key: still on the wrap segment from the last key.
            const float span = keys.front().Time + (length - keys.back().Time);
            // With length 1 and keys at 0.2 and 0.8 the wrap segment spans 0.4: a time of 0.1
            // gives (0.1 + 1 - 0.8) / 0.4 = 0.75, and 0.9, in the branch for late times, gives
            // 0.25.
            i = keys.size() - 1;
            j = 0;
            f = span > 0 ? (t + length - keys.back().Time) / span : 0;
            return true;
        }
        i = j = 0;
        f = 0;
        return true;
    }
    if (t >= keys.back().Time) {
        if (!looping || keys.size() < 2) {
            i = j = keys.size() - 1;
            f = 0;
            return true;
        }
        const float span = length - keys.back().Time + keys.front().Time;
        i = keys.size() - 1;
        j = 0;
        // Keys at both 0 and the full length leave no wrap span; the last key is then used as it
        // is instead of dividing by zero.
        f = span > 0 ? (t - keys.back().Time) / span : 0;
        return true;
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.Time; });
    j = static_cast<std::size_t>(next - keys.begin());
    i = j - 1;
    const float span = keys[j].Time - keys[i].Time;
    f = span > 0 ? (t - keys[i].Time) / span : 0;
    return true;
}

}  // namespace

// A length that is zero, negative or NaN becomes 0.001, so fmod in LocalTime has a usable divisor.
AnimationClip::AnimationClip(std::string name, float length, bool looping)
    : _name(std::move(name)), _length(length > 0 ? length : 1e-3f), _looping(looping) {}

AnimationClip& AnimationClip::Key(HumanBone bone, float time, const Vec3& eulerDegrees) {
    if (Index(bone) < HumanBoneCount)
        InsertSorted(_tracks[Index(bone)], RotationKey{time, Math::FromEuler(eulerDegrees)});
    return *this;
}

AnimationClip& AnimationClip::HipsKey(float time, const Vec3& offset) {
    InsertSorted(_hips, PositionKey{time, offset});
    return *this;
}

AnimationClip& AnimationClip::Curve(std::string name, AnimationCurve curve) {
    for (auto& [n, c] : _curves)
        if (n == name) {
            c = std::move(curve);
            return *this;
        }
    _curves.emplace_back(std::move(name), std::move(curve));
    return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string name) {
    InsertSorted(_events, EventKey{time, std::move(name)});
    return *this;
}

float AnimationClip::LocalTime(float time) const {
    if (!std::isfinite(time)) return 0;
    if (_looping) {
        // fmod keeps the sign: with length 1, a time of -0.25 stays -0.25 and is then moved to
        // 0.75.
        float t = std::fmod(time, _length);
        return t < 0 ? t + _length : t;
    }
    return std::clamp(time, 0.0f, _length);
}

void AnimationClip::Sample(float time, Pose& out) const {
    const float t = LocalTime(time);
    for (std::size_t b = 0; b < HumanBoneCount; ++b) {
        const auto& keys = _tracks[b];
        if (keys.empty()) {
            // Written even without keys, so a reused pose keeps nothing from an earlier sample.
            out.Rotations[b] = Quat(1, 0, 0, 0);
            continue;
        }
        std::size_t i, j;
        float f;
        Segment(keys, t, _length, _looping, i, j, f);
        out.Rotations[b] = i == j ? keys[i].Rotation : glm::slerp(keys[i].Rotation, keys[j].Rotation, f);
    }
    if (_hips.empty()) {
        out.HipsOffset = Vec3(0);
    } else {
        std::size_t i, j;
        float f;
        Segment(_hips, t, _length, _looping, i, j, f);
        out.HipsOffset = glm::mix(_hips[i].Offset, _hips[j].Offset, f);
    }
}

const AnimationCurve* AnimationClip::FindCurve(std::string_view name) const {
    for (const auto& [n, c] : _curves)
        if (n == name) return &c;
    return nullptr;
}

}  // namespace platform
