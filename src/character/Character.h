#pragma once
// The player's avatar: a body that floats on a ground spring, steers along its facing toward the
// stick direction (relative to the camera), jumps, climbs, rides a hoverboard, flies with a
// balloon and strikes what is in front of it. One per scene (Character::Instance).
//
// Frame: read the stick (unless locked), build the wish direction, run the state machine.
// Physics step: the current state's FixedRun, which calls the movement procedures below.
// Everything the physics step calls (ground ray, steering, turning) and the strike query run
// without allocating.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "character/Controls.h"
#include "character/IDamageSource.h"
#include "character/ISkinApplier.h"
#include "character/StateMachine.h"
#include "character/Weapon.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/InputAction.h"
#include "platform/physics/Physics.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class Collider;
class Rigidbody;
class SceneNode;
class SceneObject;
}  // namespace platform

class CharacterItems;
class ClimbTrigger;
class FloatVariable;
class IHittable;

struct CharacterDef {
    // Feedback played at a tapped target's position with an intensity; unset: nothing plays.
    std::function<void(const platform::Vec3& position, float intensity)> HitParticlesPlayer{};
    // A puff of dust where a swing at nothing lands (the strike point); unset: nothing plays.
    std::function<void(const platform::Vec3& position)> WhiffParticlesPlayer{};
    float Speed = 6;                  // m/s on foot
    float ClimbSpeed = 3;             // m/s up or down a wall
    float JumpPower = 6;              // m/s added upward at take-off
    float TurnSpeedDegPerSec = 720;   // on foot, before the turning multiplier
    float HoverHeight = 1;            // metres the node rides above the ground
    float HoverSpring = 1;            // ground-spring force per metre off the ride height
    float HoverDamper = 1;            // ground-spring force per m/s relative to the ground
    float HoverBoardSpeed = 10;       // m/s on the board, times SpeedModifier
    float HoverBoardTurnSpeed = 360;  // degrees per second on the board
    float HoverBoardJumpPower = 5;    // m/s up at a board jump, three times that forward
    // The ground spring on the board, in the units of the three above.
    float HoverBoardHeight = 1, HoverBoardSpring = 1, HoverBoardDamper = 1;
    std::shared_ptr<FloatVariable> SpeedModifier{};  // board speed multiplier; unset counts as 1
    platform::Rigidbody* Rigidbody = nullptr;        // unset: the body on the own object
    platform::LayerMask GroundLayers = platform::AllLayers & ~(1u << 6);  // what the ground ray hits
    std::optional<Weapon> CurrentWeapon{};  // equipped from the start; unset: the skin's own clips
    // Strike point, where a swing at nothing puffs its dust; unset: the node itself.
    platform::SceneNode* HitOverlap = nullptr;
    platform::LayerMask HitLayerMask = platform::AllLayers & ~(1u << 6);  // what a strike reaches
    // A strike takes the hittable nearest to the facing direction among those whose collider
    // lies within StrikeReach metres of the node (0.5..10) and whose pivot lies within
    // StrikeConeDegrees of the facing direction, seen from above (5..90).
    float StrikeReach = 1.9f;
    float StrikeConeDegrees = 60;
    // The pad's send-pets button looks this far ahead (metres, 1..50) in a cone of
    // PetCommandConeDegrees (5..90) for the diggable to send the pets to.
    float PetCommandReach = 12;
    float PetCommandConeDegrees = 35;
    float HitDistance = 3;                         // metres within which a tapped target is struck
    int AllocationLimit = 16;                      // colliders one strike looks at, at least 1
    platform::SceneNode* SkinT = nullptr;          // leaned in turns; binding a skin sets it; unset: no lean
    platform::SceneObject* BoardHolder = nullptr;  // shown exactly while hoverboard mode is on
    float CoyoteTime = 0.3f;  // seconds after leaving the ground in which a jump still counts
    // Turn-rate multiplier over the yaw error in degrees.
    platform::AnimationCurve TurningMultiplier = platform::AnimationCurve::Constant(1);
};

class Character : public Controls {
public:
    using InputContext = platform::input::CallbackContext;
    using State = IState<Character>;

    // ---- movement states ----
    // The shape all seven share: the owner, the name recordings store, and the announcements the
    // skin follows. Entry, frame and exit run the state's own step first, then raise its event.
    class CharacterState : public State {
    public:
        CharacterState(Character& owner, const char* name) : Initializer(owner), _name(name) {}
        void OnEnter() final {
            Enter();
            OnSetupAction.Raise();
        }
        void OnRun() final {
            Run();
            OnUpdateAction.Raise();
        }
        void OnExit() final {
            Exit();
            OnStopAction.Raise();
        }
        std::string StateName() const final { return _name; }

        Character& Initializer;
        platform::Event<> OnSetupAction;
        platform::Event<> OnUpdateAction;
        platform::Event<> OnStopAction;

    protected:
        virtual void Enter() {}
        virtual void Run() {}
        virtual void Exit() {}

    private:
        const char* _name;
    };

    class IdleState final : public CharacterState {
    public:
        explicit IdleState(Character& owner) : CharacterState(owner, "Character+IdleState") {}
        void OnFixedRun() override;

    protected:
        void Enter() override;
        void Run() override;
    };

    class RunState final : public CharacterState {
    public:
        explicit RunState(Character& owner) : CharacterState(owner, "Character+RunState") {}
        void OnFixedRun() override;
    };

    class HoverBoardState final : public CharacterState {
    public:
        explicit HoverBoardState(Character& owner) : CharacterState(owner, "Character+HoverBoardState") {}
        void OnFixedRun() override;
    };

    class JumpState final : public CharacterState {
    public:
        explicit JumpState(Character& owner) : CharacterState(owner, "Character+JumpState") {}
        void OnFixedRun() override;

        int GroundedDelay() const { return _groundedDelay; }
        int ExitDelay() const { return _exitDelay; }

    protected:
        void Enter() override;

    private:
        int _groundedDelay = 0;  // physics steps left in which landing is not sampled
        int _exitDelay = 0;      // grounded physics steps left before running
    };

    class ActionState final : public CharacterState {
    public:
        explicit ActionState(Character& owner) : CharacterState(owner, "Character+ActionState") {}
        void OnFixedRun() override;
        // The skin calls this when an action clip ends; the action state then returns to idle.
        void AnimationExit();

        bool IsStoppingAction = false;
    };

    class FlyState final : public CharacterState {
    public:
        explicit FlyState(Character& owner) : CharacterState(owner, "Character+FlyState") {}
        void OnFixedRun() override;
    };

    class ClimbState final : public CharacterState {
    public:
        explicit ClimbState(Character& owner) : CharacterState(owner, "Character+ClimbState") {}
        void OnFixedRun() override;

        // Vertical climb speed over _climbSpeed: -1 down .. +1 up on an upright wall.
        float ClimbSpeedHolder() const { return _climbSpeedHolder; }

    protected:
        void Enter() override;
        void Exit() override;

    private:
        float _climbSpeedHolder = 0;
    };

    explicit Character(CharacterDef def = {});
    ~Character() override;

    // The single live character, or nullptr.
    static Character* Instance() { return platform::Published<Character>(); }

    // Strike damage, read from the plugged source at strike time (the pet inventory's best
    // power); with none plugged (nullptr) a strike deals 0. The source outlives its plug.
    void SetDamageSource(IDamageSource* source) { _damageSource = source; }
    int Damage() const { return _damageSource ? _damageSource->Damage() : 0; }
    // The skin catalogue plugs in here. The character applies the selected skin at set-up if one
    // is plugged; plugging one into a character already set up applies it at once. nullptr
    // unplugs; the applier outlives its plug.
    void SetSkinApplier(ISkinApplier* applier);

    StateMachine<Character>& GetStateMachine() { return _stateMachine; }
    const StateMachine<Character>& GetStateMachine() const { return _stateMachine; }
    IdleState& SIdle() const { return *_sIdle; }
    RunState& SRun() const { return *_sRun; }
    HoverBoardState& SHover() const { return *_sHover; }
    JumpState& SJump() const { return *_sJump; }
    ActionState& SAction() const { return *_sAction; }
    FlyState& SFly() const { return *_sFly; }
    ClimbState& SClimb() const { return *_sClimb; }
    // "Character+IdleState" etc.; empty before set-up.
    std::string CurrentStateName() const;
    template <class TState>
    bool IsIn() const {
        return _stateMachine.CurrentState() && typeid(*_stateMachine.CurrentState()) == typeid(TState);
    }

    // ---- operations ----
    void LockMovement();
    void UnlockMovement();
    void ToggleHoverBoard();
    // The "HoverBoard" input action, performed.
    void ToggleHoverBoard(const InputContext& context);
    void Jump(const InputContext& context);
    void JumpForced(float force);
    void Fly(const InputContext& context);
    void CancelFly(const InputContext& context);
    // The "Hit" action, performed: a strike in idle or run; during a swing the press is kept
    // and starts the next swing when this one ends.
    void Hit(const InputContext& context);
    // A tapped diggable within HitDistance: strike it where it stands, without turning.
    void Hit(IHittable& target, const platform::Vec3& targetPosition);
    // The "SendPets" action, performed: the pets go to the diggable the miner faces, as a tap on it.
    void SendPets(const InputContext& context);
    // The collider a strike would land on now (see StrikeReach), or nullptr. Allocates nothing.
    platform::Collider* FindStrikeTarget() const;
    // The swing that ended hands over to the next one when the strike is held or was pressed
    // during it; false when no swing followed.
    bool ContinueStriking();
    void SetClimbTarget(ClimbTrigger& target);
    // The wall is going away (disabled or destroyed): forget it, and climb off it if on it.
    void ReleaseClimbTarget(const ClimbTrigger& target);
    // Puts the character at a world position, node and body, at rest (QA scripts' warp).
    void Warp(const platform::Vec3& position);
    void TurnTo(const platform::SceneNode& target);
    void TurnTo(const platform::Vec3& targetRotation);

    // ---- movement procedures (the states call these) ----
    void DefaultHoverProcessing(float rayOverLength);
    void HoverBoardProcessing(float rayOverLength);
    void HoverProcessing(float hoverHeight, float hoverSpring, float hoverDamper, float rayOverLength);
    void UpdateMoving(float speedLimit, float lerp);
    void UpdateMoving(const platform::Vec3& targetVelocity);
    void UpdateTurning(float turnSpeed);
    float ClimbProcessing();
    // Whether the ground ray finds something within distance below the node.
    bool GroundWithin(float distance) const;
    void ItemsFlyProcessing();

    // (|vx| + |vz|) / Speed, for the skin's run blend.
    float GetScaledSpeed() const;

    // ---- configuration (see CharacterDef) ----
    float Speed() const { return _speed; }
    float ClimbSpeed() const { return _climbSpeed; }
    float JumpPower() const { return _jumpPower; }
    float TurnSpeedDegPerSec() const { return _turnSpeedDegPerSec; }
    float HoverBoardJumpPower() const { return _hoverBoardJumpPower; }
    float CoyoteTime() const { return _coyoteTime; }
    float HitDistance() const { return _hitDistance; }
    float StrikeReach() const { return _strikeReach; }
    float StrikeConeDegrees() const { return _strikeConeDegrees; }
    const platform::AnimationCurve& TurningMultiplier() const { return _turningMultiplier; }
    const std::shared_ptr<FloatVariable>& SpeedModifier() const { return _speedModifier; }
    platform::SceneNode* HitOverlap() const { return _hitOverlap; }
    // The equipped weapon, or nullptr.
    const Weapon* CurrentWeapon() const { return _currentWeapon ? &*_currentWeapon : nullptr; }
    platform::SceneNode* SkinT() const { return _skinT; }
    // The skin binding to the character hands over its node here.
    void SetSkinT(platform::SceneNode* skin) { _skinT = skin; }

    // ---- read access ----
    bool IsGrounded() const { return _isGrounded; }
    bool IsMovementLocked() const { return _isMovementLocked; }
    bool IsHoverBoardActive() const { return _isHoverBoardActive; }
    float CoyoteTimer() const { return _coyoteTimer; }
    const platform::Vec2& InputValue() const { return _input; }
    const platform::Vec3& MovementDirection() const { return _movementDirection; }
    const platform::Vec3& OtherVelocity() const { return _otherVelocity; }
    platform::Rigidbody* Body() const { return _rigidbody; }
    platform::SceneNode* ClimbTargetT() const { return _climbTargetT; }
    platform::Rigidbody* ClimbTargetRB() const { return _climbTargetRB; }
    platform::SceneNode* CameraTransform() const { return _cameraTransform; }
    CharacterItems* Items() const { return _characterItems; }
    // Path of the latest strike's target; empty after a swing at nothing.
    const std::string& StrikeTarget() const { return _strikeTarget; }
    int Strikes() const { return _strikes; }
    int Whiffs() const { return _whiffs; }
    bool StrikeQueued() const { return _strikeQueued; }
    // True while a swing at nothing announces itself (OnHit / OnHitIdle are then a whiff).
    bool IsWhiffing() const { return _whiffing; }

    void Describe(platform::Description& d) const override;

    // ---- hooks ----
    void Created() override;
    void Enabled() override;
    void Frame() override;
    void FixedStep() override;

    // ---- events (raising with no listener is safe) ----
    platform::Event<> OnStatesInstalled;
    platform::Event<> OnDig;
    platform::Event<> OnHit;
    platform::Event<> OnHitIdle;
    // A swing found nothing to land on; the argument is where it swept through.
    platform::Event<const platform::Vec3&> OnWhiff;

private:
    platform::Vec3 FlatCameraAxis(const platform::Vec3& axis) const;
    void Strike();
    // The collider with a component T nearest to the facing direction within reach and cone.
    template <class T>
    platform::Collider* BestInCone(float reach, float coneDegrees,
                                   std::span<platform::Collider*> buffer) const;
    bool StrikeHeld() const;
    void SetVelocity(const platform::Vec3& v);
    platform::Vec3 Velocity() const;

    // ---- configuration ----
    std::function<void(const platform::Vec3& position, float intensity)> _hitParticlesPlayer;
    std::function<void(const platform::Vec3& position)> _whiffParticlesPlayer;
    float _speed;
    float _climbSpeed;
    float _jumpPower;
    float _turnSpeedDegPerSec;
    float _hoverHeight, _hoverSpring, _hoverDamper;
    float _hoverBoardSpeed;
    float _hoverBoardTurnSpeed;
    float _hoverBoardJumpPower;
    float _hoverBoardHeight, _hoverBoardSpring, _hoverBoardDamper;
    std::shared_ptr<FloatVariable> _speedModifier;
    platform::Rigidbody* _rigidbody;
    platform::LayerMask _groundLayers;
    std::optional<::Weapon> _currentWeapon;
    platform::SceneNode* _hitOverlap;
    platform::LayerMask _hitLayerMask;
    float _hitDistance;
    float _strikeReach;
    float _strikeConeDegrees;
    float _petCommandReach;
    float _petCommandConeDegrees;
    int _allocationLimit;
    platform::SceneNode* _skinT;
    platform::SceneObject* _boardHolder;
    float _coyoteTime;
    platform::AnimationCurve _turningMultiplier;

    // ---- run time ----
    StateMachine<Character> _stateMachine;
    std::unique_ptr<IdleState> _sIdle;
    std::unique_ptr<RunState> _sRun;
    std::unique_ptr<HoverBoardState> _sHover;
    std::unique_ptr<JumpState> _sJump;
    std::unique_ptr<ActionState> _sAction;
    std::unique_ptr<FlyState> _sFly;
    std::unique_ptr<ClimbState> _sClimb;

    platform::Vec3 _movementDirection{0};
    platform::SceneNode* _climbTargetT = nullptr;
    platform::Rigidbody* _climbTargetRB = nullptr;
    mutable std::vector<platform::Collider*> _collidersAllocated;
    std::vector<platform::Collider*> _petCommandColliders;
    std::string _strikeTarget;
    int _strikes = 0;
    int _whiffs = 0;
    bool _strikeQueued = false;
    bool _whiffing = false;
    platform::SceneNode* _cameraTransform = nullptr;
    platform::SceneNode* _t = nullptr;
    CharacterItems* _characterItems = nullptr;
    bool _isGrounded = false;
    bool _isMovementLocked = false;
    bool _isHoverBoardActive = false;
    platform::Vec2 _input{0, 0};
    float _coyoteTimer = 0;
    platform::Vec3 _otherVelocity{0};
    bool _isSetUp = false;
    IDamageSource* _damageSource = nullptr;
    ISkinApplier* _skinApplier = nullptr;
};
