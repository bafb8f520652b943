#pragma once
// The character's visible body: a humanoid figure with its own animation player, a child node
// of the character. It turns the character's states and strikes into animations and keeps the
// feet on uneven ground with foot IK. It decides nothing about movement; the one call back into
// the character is ActionEnd, which tells the action state that its clip has ended.
//
// Layer 0 plays locomotion (the run blend, also while idle; the hover clip; the climb blend) and
// runs the foot IK. Layer 1 plays jumps, digs and swings over it, with a full- or top-body mask.

#include <string>
#include <vector>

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

struct CharacterSkinDef {
    std::string SkinId;
    ::Character* Character = nullptr;                      // preset for the skin a scene starts with
    platform::AnimationPlayer* AnimationPlayer = nullptr;  // unset: the one on this object
    platform::ClipTransition IdleClipTransition, WalkClipTransition, RunClipTransition;
    platform::ClipTransition HoverClipTransition;
    platform::ClipTransition JumpStandClipTransition;  // a jump from standing
    platform::ClipTransition JumpClipTransition;       // a jump on the move
    platform::ClipTransition JumpEndClipTransition;
    platform::ClipTransition DigClipTransition, HitClipTransition;  // unless the weapon has its own
    platform::ClipTransition ClimbUpClipTransition, ClimbDownClipTransition;
    platform::BoneMask TopBodyMask = platform::BoneMask::TopBody();    // a swing on the move
    platform::BoneMask FullBodyMask = platform::BoneMask::FullBody();  // every other action
    float RaycastOriginY = 0.5f;    // metres above the foot bone where the ground ray starts
    float RaycastEndY = -0.2f;      // metres relative to the foot bone where it ends
    float IkVerticalOffset = 0.1f;  // metres the IK foot sits above the ground hit
    platform::LayerMask IkLayerMask = platform::AllLayers & ~(1u << 6);  // what the feet stand on
};

class CharacterSkin : public platform::Component {
public:
    using ClipTransition = platform::ClipTransition;

    explicit CharacterSkin(CharacterSkinDef def = {});

    const std::string& SkinId() const { return _skinId; }
    void SetSkinId(std::string id) { _skinId = std::move(id); }

    // The character a scene's first skin will bind to once enabled: the character is built after
    // the skin it wears.
    void SetCharacter(Character* character) { _character = character; }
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
    bool IsBound() const { return !_stateSubscriptions.empty(); }
    float RunParameter() const;
    const platform::BoneMask& TopBodyMask() const { return _topBodyMask; }
    const platform::BoneMask& FullBodyMask() const { return _fullBodyMask; }
    float IkVerticalOffset() const { return _ikVerticalOffset; }
    const platform::LinearMixerTransition& RunMixerTransition() const { return _runMixerTransition; }
    platform::SceneNode* LeftFoot() const { return _LeftFoot; }
    platform::SceneNode* RightFoot() const { return _RightFoot; }
    const platform::AnimatedFloat<2>& FootWeights() const { return _FootWeights; }

    void Describe(platform::Description& d) const override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Destroyed() override;

    // ---- run time ----
    ClipTransition DigClipTransition, HitClipTransition;
    ClipTransition ActionTransition;

private:
    void Bind();
    void SubscribeToStates();
    void Unsubscribe();
    void PlayAction(const ClipTransition& transition, const platform::BoneMask& mask);
    void FootIK(platform::SceneNode* foot, platform::AvatarIKGoal goal, float weight);
    platform::AnimationLayer* Base() const;
    platform::AnimationLayer* Action() const;

    // ---- configuration (per skin model) ----
    Character* _character;
    std::string _skinId;
    platform::AnimationPlayer* _animationPlayer;
    ClipTransition _idleClipTransition, _walkClipTransition, _runClipTransition;
    ClipTransition _hoverClipTransition;
    ClipTransition _jumpStandClipTransition;
    ClipTransition _jumpClipTransition;
    ClipTransition _jumpEndClipTransition;
    ClipTransition _digClipTransition, _hitClipTransition;
    ClipTransition _climbUpClipTransition, _climbDownClipTransition;
    platform::BoneMask _topBodyMask;
    platform::BoneMask _fullBodyMask;
    float _RaycastOriginY;
    float _RaycastEndY;
    float _ikVerticalOffset;
    platform::LayerMask _ikLayerMask;

    // ---- run time ----
    platform::LinearMixerTransition _runMixerTransition;
    platform::LinearMixerTransition _climbMixerTransition;
    platform::SceneNode* _LeftFoot = nullptr;
    platform::SceneNode* _RightFoot = nullptr;
    platform::AnimatedFloat<2> _FootWeights;
    // Held here rather than on the component: a skin bound again to another character lets go
    // of the first one's states before it is disabled.
    platform::Subscription _statesInstalled;  // waits for the character to announce its states
    std::vector<platform::Subscription> _stateSubscriptions;
};
