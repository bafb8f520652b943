#pragma once
// Layered playback of clips and blends on a humanoid rig. The player sits on a figure's root
// object; the rig's bones are the nodes named after HumanBone under it, found when the player is
// created (BindRig finds them again after a rebuild).
//
// Each frame (the AnimationSystem's Animate phase, after tweens): fades and times advance, the
// layers blend in order over the rest pose (layer 0 first; a higher layer overrides the bones of
// its mask by its weight), the pose is written to the bone nodes, named float curves are read,
// and on layers with ApplyAnimatorIK the IK pass runs: OnAnimatorIK(layer) sets the goals, then
// the legs bend to reach them. End callbacks and clip events run last, after the walk, so they
// may play, stop and fade freely.
//
// Playing a state that is out of sight (weight 0) starts it from the beginning; a state still
// visible goes on from where it is. A layer whose fade-out completes stops its states, and a
// layer on its way out runs no end callbacks, so nothing it held can pull it back in.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/ClipTransition.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

class AnimationLayer;
class AnimationPlayer;

// One clip or blend in play on a layer.
class AnimationState {
public:
    bool IsMixer() const { return _isMixer; }
    const ClipPtr& Clip() const { return _clip; }
    float Weight() const { return _weight; }
    float TargetWeight() const { return _targetWeight; }
    bool IsPlaying() const { return _playing; }
    // Cycles played so far (0..1 is the first pass of a clip).
    float NormalizedTime() const { return _normalized; }
    void SetNormalizedTime(float t);
    // Length in seconds of one pass (a blend: its synchronised children weighted).
    float Length() const;

    float Speed = 1;
    float NormalizedEndTime = 1;
    // Seconds before NormalizedEndTime over which the layer fades out (see ClipTransition).
    float FadeOutDuration = 0;
    // Runs once when the normalised time passes NormalizedEndTime; every play clears it.
    std::function<void()> OnEnd;

    // ---- blends ----
    float Parameter = 0;
    std::size_t ChildCount() const { return _children.size(); }
    float ChildWeight(std::size_t i) const { return i < _children.size() ? _children[i].Weight : 0; }
    float ChildNormalizedTime(std::size_t i) const;

private:
    friend class AnimationLayer;
    friend class AnimationPlayer;

    struct Child {
        ClipTransition Transition;
        float Threshold = 0;
        bool Synchronize = true;
        float Time = 0;  // seconds, for children on their own clock
        float Weight = 0;
    };

    void Restart(float normalized);
    void UpdateChildWeights();
    void Advance(float dt, bool allowEnd, AnimationPlayer& player);

    bool _isMixer = false;
    const void* _key = nullptr;
    ClipPtr _clip;
    std::vector<Child> _children;
    float _weight = 0;
    float _targetWeight = 0;
    float _fadeSpeed = 0;  // weight per second
    bool _playing = false;
    float _normalized = 0;
    bool _endFired = false;
    bool _endPending = false;
};

class AnimationLayer {
public:
    // Over the transition's own fade, in fixed-speed mode. Null when there is nothing to play.
    AnimationState* Play(const ClipTransition& transition);
    AnimationState* Play(const ClipTransition& transition, float fadeDuration,
                         FadeMode mode = FadeMode::FixedSpeed);
    AnimationState* Play(const LinearMixerTransition& blend);
    AnimationState* Play(const LinearMixerTransition& blend, float fadeDuration,
                         FadeMode mode = FadeMode::FixedSpeed);
    // At once, no fade: every other state of the layer stops.
    AnimationState* PlayNow(const ClipTransition& transition) { return Play(transition, 0); }
    AnimationState* PlayNow(const LinearMixerTransition& blend) { return Play(blend, 0); }

    // Every state stops at once; the layer keeps its weight but shows nothing.
    void Stop();

    float Weight() const { return _weight; }
    float TargetWeight() const { return _targetWeight; }
    void SetWeight(float weight);
    // The layer's weight reaches target exactly after duration seconds.
    void StartFade(float targetWeight, float duration);

    const BoneMask& Mask() const { return _mask; }
    void SetMask(const BoneMask& mask) { _mask = mask; }

    // Runs the IK pass on this layer each frame.
    bool ApplyAnimatorIK = false;

    AnimationState* CurrentState() const { return _current; }
    AnimationState* FindState(const ClipTransition& transition) const;
    AnimationState* FindState(const LinearMixerTransition& blend) const;
    const std::vector<std::unique_ptr<AnimationState>>& States() const { return _states; }

private:
    friend class AnimationPlayer;

    AnimationState& StateFor(const ClipTransition& transition);
    AnimationState& StateFor(const LinearMixerTransition& blend);
    AnimationState* Begin(AnimationState& state, float normalizedStart, float fadeDuration, FadeMode mode);
    void Advance(float dt, AnimationPlayer& player);
    bool FadingOut() const { return _targetWeight <= 0 && _weight < 1; }
    // Starts the current state's fade-out once its end is within its FadeOutDuration.
    void FadeOutBeforeEnd(const AnimationPlayer& player);

    std::vector<std::unique_ptr<AnimationState>> _states;
    AnimationState* _current = nullptr;
    float _weight = 0;
    float _targetWeight = 0;
    float _fadeSpeed = 0;
    // The layer fades out because its clip nears its end: that end still runs its callback.
    bool _endFading = false;
    BoneMask _mask;
};

class AnimationPlayer : public Component {
public:
    static constexpr std::size_t MaxFloats = 8;

    AnimationPlayer();
    ~AnimationPlayer() override;

    // Layer 0 (the base, weight 1) always exists; asking for a higher one adds layers up to it.
    AnimationLayer& Layer(std::size_t index);
    std::size_t LayerCount() const { return _layers.size(); }

    // Playback speed of every layer.
    float Speed = 1;
    // Fade used where a caller asks for "the default".
    float DefaultFadeDuration = 0.25f;

    // ---- rig ----
    void BindRig();
    SceneNode* Bone(HumanBone bone) const { return _bones[Index(bone)]; }
    bool HasRig() const { return _boneCount > 0; }
    // Ankle-to-sole distance of each foot, metres.
    float LeftFeetBottomHeight = 0.05f;
    float RightFeetBottomHeight = 0.05f;

    // ---- animated floats (curves of the playing clips, by name) ----
    // Registers the name (at most MaxFloats) and returns its slot; -1 when full.
    int FloatIndex(std::string_view name);
    float GetFloat(int index) const;
    float GetFloat(std::string_view name) const;

    // ---- IK (world space); positions and rotations start each pass at the animated pose ----
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).Position; }
    Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).Rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).PositionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).RotationWeight; }
    void SetIKPosition(AvatarIKGoal goal, const Vec3& p) { Goal(goal).Position = p; }
    void SetIKRotation(AvatarIKGoal goal, const Quat& q) { Goal(goal).Rotation = q; }
    void SetIKPositionWeight(AvatarIKGoal goal, float w) { Goal(goal).PositionWeight = Math::Clamp01(w); }
    void SetIKRotationWeight(AvatarIKGoal goal, float w) { Goal(goal).RotationWeight = Math::Clamp01(w); }
    float GetFootBottomHeight(AvatarIKGoal goal) const {
        return goal == AvatarIKGoal::LeftFoot ? LeftFeetBottomHeight : RightFeetBottomHeight;
    }

    // The IK pass of a layer (its index); the figure's foot placement sets goals here.
    std::function<void(int layer)> OnAnimatorIK;
    // Named events of the playing clips, as their times pass.
    Event<const std::string&> OnAnimationEvent;

    // Advances, blends, writes the bones, runs IK and then the callbacks. The system calls it.
    void Evaluate(float dt);

    const Pose& CurrentPose() const { return _pose; }

    void Describe(Description& d) const override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    friend class AnimationState;
    friend class AnimationLayer;

    struct IKGoal {
        Vec3 Position{0};
        Quat Rotation{1, 0, 0, 0};
        float PositionWeight = 0;
        float RotationWeight = 0;
    };
    IKGoal& Goal(AvatarIKGoal g) { return _goals[g == AvatarIKGoal::LeftFoot ? 0 : 1]; }
    const IKGoal& Goal(AvatarIKGoal g) const { return _goals[g == AvatarIKGoal::LeftFoot ? 0 : 1]; }

    void QueueEvent(const std::string& name);
    void SolveLeg(HumanBone upper, HumanBone lower, HumanBone foot, const IKGoal& goal);
    void WritePose();

    std::vector<std::unique_ptr<AnimationLayer>> _layers;
    std::array<SceneNode*, HumanBoneCount> _bones{};
    std::array<Vec3, HumanBoneCount> _restPositions{};
    std::array<Quat, HumanBoneCount> _restRotations{};
    std::size_t _boneCount = 0;
    Pose _pose;
    std::array<std::string, MaxFloats> _floatNames;
    std::array<float, MaxFloats> _floatValues{};
    std::size_t _floatCount = 0;
    std::array<IKGoal, 2> _goals{};
    std::array<const std::string*, 16> _pendingEvents{};
    std::size_t _pendingEventCount = 0;
    bool _registered = false;
};

}  // namespace platform
