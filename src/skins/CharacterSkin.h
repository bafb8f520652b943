#pragma once
// The character's visible body: a humanoid figure with its own animation player, a child node
// of the character. It turns the character's states and strikes into animations and keeps the
// feet on uneven ground with foot IK. It decides nothing about movement; the one call back into
// the character is ActionEnd, which tells the action state that its clip has ended.
//
// Layer 0 plays locomotion (the run blend, also while idle; the hover clip; the climb blend) and
// runs the foot IK. Layer 1 plays jumps, digs and swings over it, with a full- or top-body mask.

#include <string>

#include "platform/anim/AnimatedFloat.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/ClipTransition.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

class Character;
struct Weapon;

namespace platform {
class SceneNode;
}

class CharacterSkin : public platform::Component {
public:
    using ClipTransition = platform::ClipTransition;

    const std::string& SkinId() const { return _skinId; }
    void SetSkinId(std::string id) { _skinId = std::move(id); }

    // Binds the skin to character: it becomes the character's SkinT and listens to it.
    void SetupCharacter(Character& character);
    // Picks the dig and hit clips: the weapon's where it has one, else the skin's own.
    void UpdateWeaponData(const Weapon* weapon);

    void PlayIdle();
    void UpdateIdle();
    void PlayRun();
    void UpdateRun();
    void PlayHover();
    void PlayJump();
    void SlowJump();
    void EndJump();
    void StopJumpAnimation();
    void PlayClimb();
    void UpdateClimb();
    void Dig();
    void Hit();
    void HitIdle();
    void ActionEnd();
    void PlayAnimation(const platform::ClipPtr& clip);

    bool ApplyAnimatorIK() const;
    void SetApplyAnimatorIK(bool on);

    // The base layer's IK pass: both feet onto the ground below them.
    void OnAnimatorIK(int layer);

    Character* GetCharacter() const { return _character; }
    platform::AnimationPlayer* Player() const { return _animationPlayer; }
    bool IsBound() const { return _subscribed; }
    float RunParameter() const;

    void Describe(platform::Description& d) const override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Destroyed() override;

    // ---- configuration (per skin model) ----
    std::string _skinId;
    Character* _character = nullptr;                        // preset for the skin a scene starts with
    platform::AnimationPlayer* _animationPlayer = nullptr;  // unset: the one on this object
    ClipTransition _idleClipTransition, _walkClipTransition, _runClipTransition;
    ClipTransition _hoverClipTransition;
    ClipTransition _jumpStandClipTransition;
    ClipTransition _jumpClipTransition;
    ClipTransition _jumpEndClipTransition;
    ClipTransition _digClipTransition, _hitClipTransition;
    ClipTransition _climbUpClipTransition, _climbDownClipTransition;
    platform::BoneMask _topBodyMask = platform::BoneMask::TopBody();
    platform::BoneMask _fullBodyMask = platform::BoneMask::FullBody();
    float _RaycastOriginY = 0.5f;    // metres above the foot bone where the ground ray starts
    float _RaycastEndY = -0.2f;      // metres relative to the foot bone where it ends
    float _ikVerticalOffset = 0.1f;  // metres the IK foot sits above the ground hit
    platform::LayerMask _ikLayerMask = platform::AllLayers & ~(1u << 6);

    // ---- run time ----
    ClipTransition DigClipTransition, HitClipTransition;
    ClipTransition ActionTransition;
    platform::LinearMixerTransition _runMixerTransition;
    platform::LinearMixerTransition _climbMixerTransition;
    platform::SceneNode* _LeftFoot = nullptr;
    platform::SceneNode* _RightFoot = nullptr;
    platform::AnimatedFloat<2> _FootWeights;

private:
    void Bind();
    void Subscribe();
    void Unsubscribe();
    void PlayAction(const ClipTransition& transition, const platform::BoneMask& mask);
    void FootIK(platform::SceneNode* foot, platform::AvatarIKGoal goal, float weight);
    platform::AnimationLayer* Base() const;
    platform::AnimationLayer* Action() const;

    bool _subscribed = false;
    bool _waitingForStates = false;
};
