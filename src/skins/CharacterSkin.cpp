/*
 * Turns the events of a character's states into animation on two layers and sets the feet on the
 * ground. Created builds the run and climb blends, and binding then connects the Play, Update and
 * End methods to the states, at once or when the states are announced. The Update methods find
 * their blend on layer 0 through its transition member and steer its parameter. Jumps and actions
 * share layer 1, so a new one takes over from what plays there. An action has to end in ActionEnd,
 * since that is what releases the character's action state.
 */
#include "skins/CharacterSkin.h"

#include <utility>

#include <cmath>

#include "character/Character.h"
#include "character/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "values/FloatVariable.h"

using platform::AnimationLayer;
using platform::AvatarIKGoal;
using platform::FadeMode;
using platform::Quat;
using platform::Vec3;

namespace {
// A character without a modifier counts as unmodified, 1.
float SpeedModifierValue(const Character& c) {
    return c.SpeedModifier() ? c.SpeedModifier()->Value() : 1.0f;
}

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Rotation by `radians` about a unit axis.
Quat AxisAngle(float radians, const Vec3& axis) {
    // A quaternion holds half the angle, w first: 90 degrees about x gives (0.707, 0.707, 0, 0).
    const float s = std::sin(radians * 0.5f);
    return Quat(std::cos(radians * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}
}  // namespace

// Null without a player, as is Action, so callers test the result and a skin that cannot animate
// still follows its character.
AnimationLayer* CharacterSkin::Base() const {
    return _animationPlayer ? &_animationPlayer->Layer(0) : nullptr;
}

AnimationLayer* CharacterSkin::Action() const {
    return _animationPlayer ? &_animationPlayer->Layer(1) : nullptr;
}

CharacterSkin::CharacterSkin(CharacterSkinDef def)
    : _character(def.Character),
      _skinId(std::move(def.SkinId)),
      _animationPlayer(def.AnimationPlayer),
      _idleClipTransition(std::move(def.IdleClipTransition)),
      _walkClipTransition(std::move(def.WalkClipTransition)),
      _runClipTransition(std::move(def.RunClipTransition)),
      _hoverClipTransition(std::move(def.HoverClipTransition)),
      _jumpStandClipTransition(std::move(def.JumpStandClipTransition)),
      _jumpClipTransition(std::move(def.JumpClipTransition)),
      _jumpEndClipTransition(std::move(def.JumpEndClipTransition)),
      _digClipTransition(std::move(def.DigClipTransition)),
      _hitClipTransition(std::move(def.HitClipTransition)),
      _climbUpClipTransition(std::move(def.ClimbUpClipTransition)),
      _climbDownClipTransition(std::move(def.ClimbDownClipTransition)),
      _topBodyMask(def.TopBodyMask),
      _fullBodyMask(def.FullBodyMask),
      _RaycastOriginY(def.RaycastOriginY),
      _RaycastEndY(def.RaycastEndY),
      _ikVerticalOffset(def.IkVerticalOffset),
      _ikLayerMask(def.IkLayerMask) {}

void CharacterSkin::Created() {
    if (!_animationPlayer) _animationPlayer = GetComponent<platform::AnimationPlayer>();
    if (!_animationPlayer) {
        platform::Log::Warning("CharacterSkin '{}' on '{}' has no AnimationPlayer; it cannot animate",
                               _skinId, Object().Name());
        return;
    }
    if (!_animationPlayer->HasRig()) _animationPlayer->BindRig();
    // Idle breathes on its own clock; walk and run keep their steps in time with each other.
    _runMixerTransition = {};
    _runMixerTransition.FadeDuration = _runClipTransition.FadeDuration;
    // The numbers are the parameter values at which a clip plays alone. UpdateRun feeds in the
    // scaled speed, so 0.65, halfway from 0.3 to 1, mixes walk and run equally.
    _runMixerTransition.Add(_idleClipTransition, 0, false)
        .Add(_walkClipTransition, 0.3f)
        .Add(_runClipTransition, 1);
    _LeftFoot = _animationPlayer->Bone(platform::HumanBone::LeftFoot);
    _RightFoot = _animationPlayer->Bone(platform::HumanBone::RightFoot);
    _FootWeights = platform::AnimatedFloat<2>(*_animationPlayer, {"LeftFootIK", "RightFootIK"});
    SetApplyAnimatorIK(true);
    _climbMixerTransition = {};
    // The sign of the parameter is the direction of the climb: -1 is all down, 1 all up.
    _climbMixerTransition.Add(_climbDownClipTransition, -1).Add(_climbUpClipTransition, 1);
    _animationPlayer->Layer(1).SetMask(_fullBodyMask);
    _animationPlayer->OnAnimatorIK = [this](int layer) { OnAnimatorIK(layer); };
    // The skin's own clips serve until UpdateWeaponData has seen a weapon.
    DigClipTransition = _digClipTransition;
    HitClipTransition = _hitClipTransition;
}

void CharacterSkin::Destroyed() {
    // A skin bound while disabled still listens; it must not outlive its object.
    Unsubscribe();
    // The callback holds a bare this, so it has to go before the skin does.
    if (_animationPlayer) _animationPlayer->OnAnimatorIK = nullptr;
}

bool CharacterSkin::ApplyAnimatorIK() const {
    return _animationPlayer && _animationPlayer->Layer(0).ApplyAnimatorIK;
}

void CharacterSkin::SetApplyAnimatorIK(bool on) {
    if (_animationPlayer) _animationPlayer->Layer(0).ApplyAnimatorIK = on;
}

// ---- binding ----

void CharacterSkin::SetupCharacter(Character& character) {
    // Without this, SubscribeToStates would find the old character's subscriptions, return early
    // and leave the skin listening to the wrong one.
    if (_character && _character != &character) Unsubscribe();
    _character = &character;
    character.SetSkinT(&Node());
    Bind();
}

void CharacterSkin::Enabled() {
    Bind();
}

void CharacterSkin::Disabled() {
    // _character stays set, so Enabled can bind to it again.
    if (_character) Unsubscribe();
}

void CharacterSkin::Bind() {
    if (!_character) return;
    // The states may be added before or after the skin binds. If they are not there yet, one
    // subscription waits for them, and the Active test keeps a repeated bind from replacing it.
    if (_character->GetStateMachine().HasStatesBeenAdded()) {
        SubscribeToStates();
    } else if (!_statesInstalled.Active()) {
        _statesInstalled = _character->OnStatesInstalled.Subscribe(this, &CharacterSkin::SubscribeToStates);
    }
    // Played even while the states are still awaited, so the figure idles instead of standing in
    // its rest pose.
    if (AnimationLayer* base = Base()) base->PlayNow(_runMixerTransition);
}

void CharacterSkin::SubscribeToStates() {
    _statesInstalled.Reset();
    // Binding again (SetupCharacter on a skin the scene already bound) must not double the calls.
    if (!_stateSubscriptions.empty()) return;
    Character& c = *_character;
    auto on = [this](auto& event, auto handler) {
        // The subscriptions live in the vector, so clearing it in Unsubscribe drops them together.
        _stateSubscriptions.push_back(event.Subscribe(this, handler));
    };
    on(c.SIdle().OnSetupAction, &CharacterSkin::PlayIdle);
    on(c.SIdle().OnUpdateAction, &CharacterSkin::UpdateIdle);
    on(c.SRun().OnSetupAction, &CharacterSkin::PlayRun);
    on(c.SRun().OnUpdateAction, &CharacterSkin::UpdateRun);
    on(c.SHover().OnSetupAction, &CharacterSkin::PlayHover);
    on(c.SJump().OnSetupAction, &CharacterSkin::PlayJump);
    on(c.SJump().OnStopAction, &CharacterSkin::EndJump);
    on(c.SClimb().OnSetupAction, &CharacterSkin::PlayClimb);
    on(c.SClimb().OnUpdateAction, &CharacterSkin::UpdateClimb);
    on(c.OnDig, &CharacterSkin::Dig);
    on(c.OnHit, &CharacterSkin::Hit);
    on(c.OnHitIdle, &CharacterSkin::HitIdle);
}

void CharacterSkin::Unsubscribe() {
    _statesInstalled.Reset();
    _stateSubscriptions.clear();
}

void CharacterSkin::FirstFrame() {
    // Left until the first frame because a scene's character is built after the skin it wears, so
    // Created is too early to ask for its weapon.
    if (_character) UpdateWeaponData(_character->CurrentWeapon());
}

void CharacterSkin::UpdateWeaponData(const Weapon* weapon) {
    if (!weapon) {
        DigClipTransition = _digClipTransition;
        HitClipTransition = _hitClipTransition;
        return;
    }
    // The two clips fall back separately: a weapon with only a dig clip still swings with the
    // skin's hit clip.
    DigClipTransition = weapon->DigClipTransition.HasClip() ? weapon->DigClipTransition : _digClipTransition;
    HitClipTransition = weapon->HitClipTransition.HasClip() ? weapon->HitClipTransition : _hitClipTransition;
}

// ---- locomotion ----

float CharacterSkin::RunParameter() const {
    AnimationLayer* base = Base();
    const platform::AnimationState* s = base ? base->FindState(_runMixerTransition) : nullptr;
    // The blend has no state on the layer until it has been played; that reads as standing still.
    return s ? s->Parameter : 0.0f;
}

void CharacterSkin::PlayIdle() {
    // Idle is the low end of the run blend, not a clip of its own, which lets UpdateIdle slide
    // from running to standing.
    if (AnimationLayer* base = Base()) base->PlayNow(_runMixerTransition);
}

void CharacterSkin::UpdateIdle() {
    AnimationLayer* base = Base();
    // Each call keeps 85% of the parameter: 1 becomes 0.85, then 0.7225, and about 0.2 after ten
    // calls. A stopping run thus passes through the walk instead of snapping to idle.
    if (platform::AnimationState* s = base ? base->FindState(_runMixerTransition) : nullptr)
        s->Parameter += (0 - s->Parameter) * 0.15f;
}

void CharacterSkin::PlayRun() {
    if (AnimationLayer* base = Base())
        base->Play(_runMixerTransition, _runClipTransition.FadeDuration, FadeMode::FixedSpeed);
}

void CharacterSkin::UpdateRun() {
    AnimationLayer* base = Base();
    platform::AnimationState* s = base ? base->FindState(_runMixerTransition) : nullptr;
    if (!s || !_character) return;
    s->Parameter = _character->GetScaledSpeed();
    // The steps follow only a quarter of a change in the modifier: 2 plays at 1.25, 0.5 at 0.875.
    s->Speed = 0.75f + 0.25f * SpeedModifierValue(*_character);
}

void CharacterSkin::PlayHover() {
    if (AnimationLayer* base = Base()) base->Play(_hoverClipTransition);
}

void CharacterSkin::PlayClimb() {
    if (AnimationLayer* base = Base()) base->PlayNow(_climbMixerTransition);
}

void CharacterSkin::UpdateClimb() {
    AnimationLayer* base = Base();
    platform::AnimationState* s = base ? base->FindState(_climbMixerTransition) : nullptr;
    if (!s || !_character) return;
    const float holder = _character->SClimb().ClimbSpeedHolder();
    s->Parameter = holder;
    // The blend already carries the direction, so the speed takes only the size. A holder of 0.5
    // or -0.5 plays at speed 1, and 0 freezes the climber in its pose.
    s->Speed = std::fabs(2 * holder);
}

void CharacterSkin::PlayAnimation(const platform::ClipPtr& clip) {
    AnimationLayer* base = Base();
    if (!base || !clip) return;
    // Takes the base layer from locomotion. Nothing here gives it back; the next state's Play
    // method does.
    base->PlayNow(ClipTransition{clip});
    base->SetWeight(1);
    platform::Log::Info("Skin external animation played");
}

// ---- jump ----

void CharacterSkin::PlayJump() {
    AnimationLayer* action = Action();
    if (!action || !_character) return;
    // 0.3 is also where the run blend is a pure walk, so anything slower jumps as from standing.
    const ClipTransition& t =
        _character->GetScaledSpeed() < 0.3f ? _jumpStandClipTransition : _jumpClipTransition;
    // Play gives no state when the clip is missing; the jump then has no end callback and SlowJump
    // does not follow.
    if (platform::AnimationState* s = action->Play(t, t.FadeDuration, FadeMode::FixedDuration))
        s->OnEnd = [this] { SlowJump(); };
    // A swing by Hit may have left the top-body mask on this layer, which would keep the legs out
    // of the jump.
    action->SetMask(_fullBodyMask);
}

void CharacterSkin::SlowJump() {
    // Follows the take-off clip if that runs out first, and holds the layer until EndJump fades
    // it.
    if (AnimationLayer* action = Action())
        action->Play(_jumpEndClipTransition, _jumpEndClipTransition.FadeDuration, FadeMode::FixedDuration);
}

void CharacterSkin::EndJump() {
    // Weight 0 uncovers the base layer, which has kept playing underneath.
    if (AnimationLayer* action = Action()) action->StartFade(0, 0.2f);
    platform::Log::Info("Animator EndJump");
}

void CharacterSkin::StopJumpAnimation() {
    AnimationLayer* action = Action();
    if (!action || !_character) return;
    // A character slowed below half speed gets a fade; otherwise the layer is cut at once.
    if (SpeedModifierValue(*_character) < 0.5f)
        action->StartFade(0, _animationPlayer->DefaultFadeDuration);
    else
        action->Stop();
}

// ---- actions ----

void CharacterSkin::Dig() {
    PlayAction(DigClipTransition, _fullBodyMask);
}

void CharacterSkin::Hit() {
    // The top-body mask leaves the legs to the base layer, so the run goes on under the swing.
    PlayAction(HitClipTransition, _topBodyMask);
}

void CharacterSkin::HitIdle() {
    // The same clip as Hit, but the legs join in.
    PlayAction(HitClipTransition, _fullBodyMask);
}

void CharacterSkin::PlayAction(const ClipTransition& transition, const platform::BoneMask& mask) {
    AnimationLayer* action = Action();
    if (!action) return;
    // A copy, so that filling in the fade-out below leaves the dig and hit clips as they were.
    // Describe also reports the last action from it.
    ActionTransition = transition;
    // The swing fades out at its end as it faded in, so its last pose never jumps to the base.
    if (!(ActionTransition.FadeOutDuration > 0)) ActionTransition.FadeOutDuration = transition.FadeDuration;
    action->SetMask(mask);
    platform::AnimationState* s =
        action->Play(ActionTransition, ActionTransition.FadeDuration, FadeMode::FixedSpeed);
    if (s) {
        // From here the action state waits for this callback.
        s->OnEnd = [this] { ActionEnd(); };
        return;
    }
    // A skin model without this clip: nothing would ever end the action, so it ends at once.
    platform::Log::Warning("CharacterSkin '{}' has no clip for this action; it ends at once", _skinId);
    ActionEnd();
}

void CharacterSkin::ActionEnd() {
    platform::Log::Info("ActionEnd");
    // The layer stops before the character is told, because leaving the action state may start
    // another animation on it, which a later Stop would cut off. When the clip is missing, all
    // this happens inside the character's own OnDig or OnHit call.
    if (AnimationLayer* action = Action()) action->Stop();
    if (_character) _character->SAction().AnimationExit();
}

// ---- foot IK ----

void CharacterSkin::OnAnimatorIK(int layer) {
    // The feet are placed once, with the base layer; a second pass for layer 1 would only repeat
    // the rays.
    if (layer != 0) return;
    FootIK(_LeftFoot, AvatarIKGoal::LeftFoot, _FootWeights[0]);
    FootIK(_RightFoot, AvatarIKGoal::RightFoot, _FootWeights[1]);
}

void CharacterSkin::FootIK(platform::SceneNode* foot, AvatarIKGoal goal, float weight) {
    // The weight comes from the curves in the clips: a foot they lift has weight 0 and needs no
    // ray.
    if (weight == 0 || !foot || !_animationPlayer) return;
    platform::AnimationPlayer& p = *_animationPlayer;
    const Quat r = p.GetIKRotation(goal);
    // Up and down are the animated foot's own, not the world's, so the ray tilts with the foot.
    const Vec3 up = r * Vec3(0, 1, 0);
    const Vec3 down = r * Vec3(0, -1, 0);
    const float bottom = p.GetFootBottomHeight(goal);
    const Vec3 origin = foot->Position() + up * _RaycastOriginY;
    // With the defaults 0.5 - (-0.2) = 0.7 m. Starting above the bone finds ground that is higher
    // than the foot.
    const float length = _RaycastOriginY - _RaycastEndY;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(origin, down, length, _ikLayerMask, hit)) {
        p.SetIKPositionWeight(goal, 0);
        p.SetIKRotationWeight(goal, 0);
        // No ground in reach: the weights of 0 leave the foot to the animation, and the goal rests
        // at the ray's end, raised by the foot's bottom height.
        p.SetIKPosition(goal, origin + up * (bottom - length));
        return;
    }
    p.SetIKPositionWeight(goal, weight);
    p.SetIKRotationWeight(goal, weight);
    // The goal is the foot bone, not the sole, hence the added bottom height: with 0.1 for both
    // terms it sits 0.2 m off the hit.
    p.SetIKPosition(goal, hit.Point + up * (_ikVerticalOffset + bottom));
    // Q turns up onto the ground's normal.
    Quat q(1, 0, 0, 0);
    const double lengths = std::sqrt(static_cast<double>(Dot(up, up))) *
                           std::sqrt(static_cast<double>(Dot(hit.Normal, hit.Normal)));
    if (lengths >= 1e-15) {
        // Rounding can push the cosine just past 1, where acos returns NaN.
        const float cosine = platform::Math::Clamp(Dot(up, hit.Normal) / static_cast<float>(lengths), -1, 1);
        const Vec3 axis = Cross(up, hit.Normal);
        const float axisLength = std::sqrt(Dot(axis, axis));
        // Parallel vectors give no axis, so q stays the identity. For up (0, 1, 0) and normal
        // (0.6, 0.8, 0) the cosine is 0.8 and the axis -z, a turn of about 37 degrees.
        if (axisLength > 1e-8f) q = AxisAngle(std::acos(cosine), axis / axisLength);
    }
    // q stands on the left because it is a world-space turn, applied after the animated rotation;
    // the foot keeps its heading and only tilts.
    p.SetIKRotation(goal, q * r);
}

void CharacterSkin::Describe(platform::Description& d) const {
    d.Set("SkinId", _skinId);
    d.Set("bound", IsBound());
    d.Set("runParameter", RunParameter());
    d.Set("footWeights", platform::Vec2(_FootWeights[0], _FootWeights[1]));
    // ActionTransition has no clip before the first dig or hit.
    d.Set("action", ActionTransition.Clip ? ActionTransition.Clip->Name() : std::string("-"));
}
