/*
 * Turns player input into movement, jumps, strikes and pet commands for one character, with a
 * state machine deciding which of them apply. Created() finds the camera and body, sizes the
 * collider buffers, builds the states and starts in IdleState; Enabled() ties the input actions to
 * their handlers. Frame() maps the stick onto camera-relative ground axes and runs the current
 * state, and FixedStep() runs its fixed part. The movement procedures at the end steer the body
 * and share the grounded flag, the coyote timer and the velocity of whatever the character stands
 * on or climbs.
 */
#include "character/Character.h"

#include <cmath>
#include <span>
#include <utility>

#include "character/CharacterItems.h"
#include "character/ClimbTrigger.h"
#include "character/IHittable.h"
#include "character/RaycastInteractionTarget.h"
#include "character/ZoomControls.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "values/FloatVariable.h"

using platform::Vec2;
using platform::Vec3;
using platform::Math::Rad2Deg;

namespace {
constexpr float TurnToDuration = 0.3f;
const Vec3 Down{0, -1, 0};
}  // namespace

Character::Character(CharacterDef def)
    : _hitParticlesPlayer(std::move(def.HitParticlesPlayer)),
      _whiffParticlesPlayer(std::move(def.WhiffParticlesPlayer)),
      _speed(def.Speed),
      _climbSpeed(def.ClimbSpeed),
      _jumpPower(def.JumpPower),
      _turnSpeedDegPerSec(def.TurnSpeedDegPerSec),
      _hoverHeight(def.HoverHeight),
      _hoverSpring(def.HoverSpring),
      _hoverDamper(def.HoverDamper),
      _hoverBoardSpeed(def.HoverBoardSpeed),
      _hoverBoardTurnSpeed(def.HoverBoardTurnSpeed),
      _hoverBoardJumpPower(def.HoverBoardJumpPower),
      _hoverBoardHeight(def.HoverBoardHeight),
      _hoverBoardSpring(def.HoverBoardSpring),
      _hoverBoardDamper(def.HoverBoardDamper),
      _speedModifier(std::move(def.SpeedModifier)),
      _rigidbody(def.Rigidbody),
      _groundLayers(def.GroundLayers),
      _currentWeapon(std::move(def.CurrentWeapon)),
      _hitOverlap(def.HitOverlap),
      _hitLayerMask(def.HitLayerMask),
      _hitDistance(def.HitDistance),
      _strikeReach(def.StrikeReach),
      _strikeConeDegrees(def.StrikeConeDegrees),
      _petCommandReach(def.PetCommandReach),
      _petCommandConeDegrees(def.PetCommandConeDegrees),
      _allocationLimit(def.AllocationLimit),
      _skinT(def.SkinT),
      _boardHolder(def.BoardHolder),
      _coyoteTime(def.CoyoteTime),
      _turningMultiplier(std::move(def.TurningMultiplier)) {}
Character::~Character() = default;

// ---------------------------------------------------------------------------------------------
// Set-up and hooks

void Character::Created() {
    EnsureGameControls();

    if (!Instance()) {
        Publish(*this);
    } else if (Instance() != this) {
        // The rest of the set-up still runs on this copy; it is gone at the end of the frame.
        Object().GetScene().Destroy(Object());
    }

    _t = &Node();
    if (auto* camera = platform::Engine::Current().FindWithTag("MainCamera"))
        _cameraTransform = &camera->Node();
    else
        platform::Log::Warning(
            "Character '{}' found no object tagged MainCamera; it moves along the world axes",
            Object().Name());
    if (!_hitOverlap)
        platform::Log::Warning("Character '{}' has no HitOverlap node; it strikes around its own position",
                               Object().Name());
    if (_allocationLimit < 1) {
        platform::Log::Warning("Character '{}': AllocationLimit {} is below 1; using 1", Object().Name(),
                               _allocationLimit);
        // Must happen before the casts below: a negative limit cast to size_t would ask for an
        // enormous buffer, and 0 would leave a strike no room for a single collider.
        _allocationLimit = 1;
    }
    _collidersAllocated.assign(static_cast<std::size_t>(_allocationLimit), nullptr);
    // Many more colliders lie within the send-pets reach than within a strike's.
    _petCommandColliders.assign(static_cast<std::size_t>(_allocationLimit) * 4, nullptr);
    // Replaces a bad value with the fallback rather than the nearest bound: a StrikeReach of 12
    // becomes 1.9, not 10. NaN fails the comparisons and is replaced as well.
    auto inRange = [this](const char* name, float& value, float low, float high, float fallback) {
        if (value >= low && value <= high) return;
        platform::Log::Warning("Character '{}': {} {} is outside {}..{}; using {}", Object().Name(), name,
                               value, low, high, fallback);
        value = fallback;
    };
    inRange("StrikeReach", _strikeReach, 0.5f, 10, 1.9f);
    inRange("StrikeConeDegrees", _strikeConeDegrees, 5, 90, 60);
    inRange("PetCommandReach", _petCommandReach, 1, 50, 12);
    inRange("PetCommandConeDegrees", _petCommandConeDegrees, 5, 90, 35);
    _characterItems = GetComponent<CharacterItems>();
    if (!_rigidbody) _rigidbody = GetComponent<platform::Rigidbody>();
    if (!_rigidbody)
        platform::Log::Warning("Character '{}' has no Rigidbody; it cannot move", Object().Name());

    // The unique_ptrs own the states and the machine gets raw pointers to them, so they have to
    // outlive its use of them.
    _sIdle = std::make_unique<IdleState>(*this);
    _sRun = std::make_unique<RunState>(*this);
    _sHover = std::make_unique<HoverBoardState>(*this);
    _sJump = std::make_unique<JumpState>(*this);
    _sAction = std::make_unique<ActionState>(*this);
    _sFly = std::make_unique<FlyState>(*this);
    _sClimb = std::make_unique<ClimbState>(*this);
    _stateMachine.AddStates(
        {_sIdle.get(), _sRun.get(), _sHover.get(), _sJump.get(), _sAction.get(), _sFly.get(), _sClimb.get()});
    // Raised when all seven states are registered but before IdleState is set, so a listener can
    // act ahead of the first state.
    OnStatesInstalled.Raise();

    // Idle and Run follow the stick by themselves through these two conditions. The handlers and
    // procedures below enter the other states explicitly with SetState.
    _stateMachine.AddTransition<IdleState, RunState>(
        [this] { return platform::Math::Length(_movementDirection) > 0; });
    _stateMachine.AddTransition<RunState, IdleState>(
        [this] { return platform::Math::Length(_movementDirection) == 0; });

    if (_boardHolder) _boardHolder->SetActive(_isHoverBoardActive);

    // The skin needs both a finished set-up and an applier, which may come in either order;
    // whichever comes second, here or in SetSkinApplier(), applies it.
    _isSetUp = true;
    if (_skinApplier) _skinApplier->ApplySelectedSkin(*this);

    _stateMachine.SetState<IdleState>();
}

void Character::SetSkinApplier(ISkinApplier* applier) {
    _skinApplier = applier;
    if (_skinApplier && _isSetUp) _skinApplier->ApplySelectedSkin(*this);
}

void Character::Enabled() {
    Controls::Enabled();
    auto& player = GameControls().Player;
    Subscribe(player.Jump().Performed, this, &Character::Jump);
    Subscribe(player.Fly().Performed, this, &Character::Fly);
    Subscribe(player.Fly().Canceled, this, &Character::CancelFly);
    // The cast picks the input-callback overload, because Hit also names the one that takes a
    // target and a position.
    Subscribe(player.Hit().Performed, this,
              static_cast<void (Character::*)(const InputContext&)>(&Character::Hit));
    Subscribe(player.SendPets().Performed, this, &Character::SendPets);
    Subscribe(player.HoverBoard().Performed, this,
              static_cast<void (Character::*)(const InputContext&)>(&Character::ToggleHoverBoard));
    Subscribe(ZoomControls::OnZoomStart(), this, &Character::LockMovement);
    Subscribe(ZoomControls::OnZoomEnd(), this, &Character::UnlockMovement);
}

// Drops the height and rescales to length 1, so the camera's pitch does not slow walking: (0.6,
// -0.8, 0) becomes (1, 0, 0).
Vec3 Character::FlatCameraAxis(const Vec3& axis) const {
    Vec3 flat(axis.x, 0, axis.z);
    const float length = platform::Math::Length(flat);
    // A camera looking straight down has no usable forward; that axis then moves nothing.
    if (length <= 1e-5f) return Vec3(0);
    return flat / length;
}

void Character::Frame() {
    if (!_isMovementLocked && HasGameControls()) _input = GameControls().Player.Move().ReadValue<Vec2>();

    const Vec3 forward =
        _cameraTransform ? FlatCameraAxis(_cameraTransform->Forward()) : platform::Math::Forward;
    const Vec3 right = _cameraTransform ? FlatCameraAxis(_cameraTransform->Right()) : platform::Math::Right;
    // Has to be set before the state machine runs, since the Idle and Run conditions read it.
    _movementDirection = _input.x * right + _input.y * forward;

    _stateMachine.Run();
}

void Character::FixedStep() {
    _stateMachine.FixedRun();
}

std::string Character::CurrentStateName() const {
    auto* state = _stateMachine.CurrentState();
    return state ? state->StateName() : std::string();
}

void Character::Describe(platform::Description& d) const {
    d.Set("state", CurrentStateName());
    d.Set("velocity", Velocity());
    d.Set("grounded", _isGrounded);
    d.Set("position", Node().Position());
    d.Set("input", _input);
    d.Set("hoverBoard", _isHoverBoardActive);
    d.Set("movementLocked", _isMovementLocked);
    d.Set("strikeTarget", _strikeTarget);
    d.Set("strikes", _strikes);
    d.Set("whiffs", _whiffs);
    d.Set("strikeQueued", _strikeQueued);
}

// ---------------------------------------------------------------------------------------------
// Body access

Vec3 Character::Velocity() const {
    return _rigidbody ? _rigidbody->Velocity() : Vec3(0);
}

void Character::SetVelocity(const Vec3& v) {
    if (_rigidbody) _rigidbody->SetVelocity(v);
}

// Adds the absolute x and z parts instead of taking the length: with _speed 5, a velocity of (3,
// 0, 4) gives 1.4. A zero _speed gives 0 rather than a division by zero.
float Character::GetScaledSpeed() const {
    const Vec3 v = Velocity();
    if (_speed == 0) return 0;
    return (std::fabs(v.x) + std::fabs(v.z)) / _speed;
}

// ---------------------------------------------------------------------------------------------
// Operations

void Character::LockMovement() {
    _isMovementLocked = true;
}
void Character::UnlockMovement() {
    _isMovementLocked = false;
}

void Character::ToggleHoverBoard() {
    // Getting off always goes to RunState; with no movement input, its condition for IdleState
    // then holds.
    if (_isHoverBoardActive)
        _stateMachine.SetState<RunState>();
    else
        _stateMachine.SetState<HoverBoardState>();
    _isHoverBoardActive = !_isHoverBoardActive;
    if (_boardHolder) _boardHolder->SetActive(_isHoverBoardActive);
}

void Character::ToggleHoverBoard(const InputContext&) {
    ToggleHoverBoard();
}

void Character::Jump(const InputContext&) {
    // With a balloon the same button flies instead.
    if (_characterItems && _characterItems->HaveItemBalloon()) return;

    // _isGrounded stays true through the coyote time, so a press just after stepping off an edge
    // still jumps.
    if (_isGrounded && !_isHoverBoardActive) {
        _stateMachine.SetState<JumpState>();
    } else if (_isGrounded && _isHoverBoardActive) {
        // Ends the grace period at once; otherwise a second press in the air would still count as
        // grounded and boost again.
        _coyoteTimer = 0;
        _isGrounded = false;
        // The board leaps mostly forward and keeps its state: a power of 2 adds 2 upward and 6
        // along the facing.
        SetVelocity(Velocity() + platform::Math::Up * _hoverBoardJumpPower +
                    _t->Forward() * (3 * _hoverBoardJumpPower));
    } else if (IsIn<ClimbState>()) {
        // Leap off the wall: back and up, turning to face away from it.
        const Vec3 forward = _t->Forward();
        SetVelocity(Velocity() + platform::Math::Up * _jumpPower - forward * _jumpPower);
        const Vec3 euler = _t->EulerAngles();
        // Yaw is measured from +z towards +x, and negating both parts turns it half round: facing
        // +x (yaw 90) gives atan2(-1, 0), which is -90.
        const float awayYaw = std::atan2(-forward.x, -forward.z) * Rad2Deg;
        TurnTo(Vec3(euler.x, awayYaw, euler.z));
        _stateMachine.SetState<JumpState>();
    }
}

// Unlike Jump(), asks neither for ground nor about a balloon, and adds the given force to the
// present velocity.
void Character::JumpForced(float force) {
    SetVelocity(Velocity() + platform::Math::Up * force);
    _stateMachine.SetState<JumpState>();
}

void Character::Fly(const InputContext&) {
    if (_characterItems && _characterItems->HaveItemBalloon()) _stateMachine.SetState<FlyState>();
}

void Character::CancelFly(const InputContext&) {
    // Releasing the button ends the flight only while a balloon is left; when it has run out,
    // ItemsFlyProcessing() makes the change to IdleState itself.
    if (_characterItems && _characterItems->HaveItemBalloon()) _stateMachine.SetState<IdleState>();
}

void Character::Hit(const InputContext&) {
    if (IsIn<ActionState>()) {
        // Kept, not counted: any number of presses in one swing start one more.
        _strikeQueued = true;
        return;
    }
    // Presses while jumping, flying, climbing or on the board are dropped, not queued.
    if (!IsIn<IdleState>() && !IsIn<RunState>()) return;
    Strike();
}

bool Character::StrikeHeld() const {
    return HasGameControls() && GameControls().Player.Hit().IsPressed();
}

// Starts the next swing if one was queued or the button is still down, and tells whether it did.
// The swing's ActionState must have been left first: outside Idle and Run it returns false, and
// the queued press is lost because the flag is cleared before that check.
bool Character::ContinueStriking() {
    const bool again = _strikeQueued || StrikeHeld();
    _strikeQueued = false;
    if (!again || (!IsIn<IdleState>() && !IsIn<RunState>())) return false;
    Strike();
    return true;
}

// Picks the collider whose object carries a T and whose pivot lies closest to the facing
// direction, or null. The sphere tests collider shapes but the cone tests pivots, so a wide object
// can overlap the sphere and still fall outside the cone. At most as many colliders as the buffer
// holds are considered, including those without a T.
template <class T>
platform::Collider* Character::BestInCone(float reach, float coneDegrees,
                                          std::span<platform::Collider*> buffer) const {
    const Vec3 own = _t->Position();
    const int found = platform::Physics::OverlapSphereNonAlloc(own, reach, buffer, _hitLayerMask);
    const Vec3 facing = FlatCameraAxis(_t->Forward());
    // The angle is measured to each side of the facing: 60 degrees gives a minimum cosine of 0.5
    // and so a cone 120 degrees wide.
    const float minCos = std::cos(coneDegrees * platform::Math::Deg2Rad);
    platform::Collider* best = nullptr;
    float bestCos = -2, bestDistance = 0;
    for (int i = 0; i < found; ++i) {
        platform::Collider* collider = buffer[static_cast<std::size_t>(i)];
        if (!collider || !collider->Object().GetComponent<T>()) continue;
        const Vec3 pivot = collider->Node().Position();
        // Height is left out, so a target above or below on a slope is judged by its compass
        // direction alone.
        Vec3 to(pivot.x - own.x, 0, pivot.z - own.z);
        const float distance = platform::Math::Length(to);
        // A target right under the miner is in front of him whichever way he faces.
        const float c = distance > 1e-3f ? platform::Math::Dot(to / distance, facing) : 1.0f;
        if (c < minCos) continue;
        // Nearest to the facing direction; of two as well aligned, the nearer.
        if (!best || c > bestCos + 1e-4f || (c > bestCos - 1e-4f && distance < bestDistance)) {
            // Cosines within 1e-4 of each other count as a tie that distance decides: 0.90000 at 1
            // m replaces 0.90005 at 2 m.
            best = collider;
            bestCos = c;
            bestDistance = distance;
        }
    }
    return best;
}

platform::Collider* Character::FindStrikeTarget() const {
    return BestInCone<IHittable>(_strikeReach, _strikeConeDegrees, _collidersAllocated);
}

void Character::Strike() {
    ++_strikes;
    if (platform::Collider* collider = FindStrikeTarget()) {
        // Needs no null check, because FindStrikeTarget() returns only colliders whose object
        // carries an IHittable.
        auto* hittable = collider->Object().GetComponent<IHittable>();
        _strikeTarget = collider->Object().Path();
        OnDig.Raise();
        hittable->TakeDamage(Damage());
        // The swing turns him onto it, however far off his facing it stood.
        TurnTo(collider->Node());
        _stateMachine.SetState<ActionState>();
        _sAction->IsStoppingAction = true;
        return;
    }
    ++_whiffs;
    _strikeTarget.clear();
    const Vec3 at = _hitOverlap ? _hitOverlap->Position() : _t->Position();
    // Up only while the next event is raised, so that a miss can be told from a landed blow: Hit()
    // with a target raises OnHit too.
    _whiffing = true;
    // Which event fits depends on the state before the swing, so this test must come ahead of the
    // switch to ActionState.
    if (IsIn<IdleState>())
        OnHitIdle.Raise();
    else
        OnHit.Raise();
    _whiffing = false;
    OnWhiff.Raise(at);
    if (_whiffParticlesPlayer) _whiffParticlesPlayer(at);
    _stateMachine.SetState<ActionState>();
    _sAction->IsStoppingAction = false;
}

// Works in every state, since nothing here checks one. It searches with its own reach, cone and
// larger buffer, and activates just the single best target.
void Character::SendPets(const InputContext&) {
    platform::Collider* collider =
        BestInCone<RaycastInteractionTarget>(_petCommandReach, _petCommandConeDegrees, _petCommandColliders);
    if (!collider) return;
    collider->Object().GetComponent<RaycastInteractionTarget>()->Activate();
}

// For a target the caller has already chosen: no cone search, no turn, no state change, and
// neither _strikes nor _whiffs is counted.
void Character::Hit(IHittable& target, const Vec3& targetPosition) {
    OnHit.Raise();
    _sAction->IsStoppingAction = false;
    if (_hitParticlesPlayer) _hitParticlesPlayer(targetPosition, 1.0f);
    target.TakeDamage(Damage());
}

void Character::SetClimbTarget(ClimbTrigger& target) {
    _climbTargetT = &target.Node();
    // ClimbProcessing() adds this body's velocity to the climb, which carries the character along
    // with a moving wall.
    _climbTargetRB = target.Object().GetComponentInParent<platform::Rigidbody>();
    if (!_climbTargetRB)
        platform::Log::Warning(
            "ClimbTrigger '{}' has no Rigidbody on its node or an ancestor; the wall is taken as still",
            target.Object().Path());
}

void Character::ReleaseClimbTarget(const ClimbTrigger& target) {
    // Only the current wall can be released. Where two triggers overlap, leaving the first after
    // entering the second must not drop the second.
    if (_climbTargetT != &target.Node()) return;
    _climbTargetT = nullptr;
    _climbTargetRB = nullptr;
    if (IsIn<ClimbState>()) GetStateMachine().SetState<RunState>();
}

void Character::Warp(const Vec3& position) {
    // Setting the node moves the body with it; a climb would hold on to a wall left behind.
    _t->SetPosition(position);
    // Without this the fall or run speed from the old place would carry on at the new one.
    SetVelocity(Vec3(0));
    if (IsIn<ClimbState>()) _stateMachine.SetState<RunState>();
}

void Character::TurnTo(const platform::SceneNode& target) {
    const Vec3 own = _t->Position();
    const Vec3 to = target.Position();
    // Yaw runs from +z towards +x: a target straight along +x gives 90, one along +z gives 0.
    // Pitch and roll are kept, so a difference in height does not tilt the character.
    const float yaw = std::atan2(to.x - own.x, to.z - own.z) * Rad2Deg;
    const Vec3 euler = _t->EulerAngles();
    TurnTo(Vec3(euler.x, yaw, euler.z));
}

void Character::TurnTo(const Vec3& targetRotation) {
    platform::Tweens::Rotate(*_t, targetRotation, TurnToDuration);
}

// ---------------------------------------------------------------------------------------------
// Movement procedures

void Character::DefaultHoverProcessing(float rayOverLength) {
    HoverProcessing(_hoverHeight, _hoverSpring, _hoverDamper, rayOverLength);
}

void Character::HoverBoardProcessing(float rayOverLength) {
    HoverProcessing(_hoverBoardHeight, _hoverBoardSpring, _hoverBoardDamper, rayOverLength);
}

// Floats the body at hoverHeight above the ground with a damped spring. The ray reaches
// rayOverLength further than that height, so ground slightly too far below still pulls the body
// down instead of counting as a miss.
void Character::HoverProcessing(float hoverHeight, float hoverSpring, float hoverDamper,
                                float rayOverLength) {
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(_t->Position(), Down, hoverHeight + rayOverLength, _groundLayers, hit)) {
        // A miss first uses up the coyote time; the character stops being grounded on a later
        // call, once the timer is spent.
        if (_coyoteTimer > 0)
            _coyoteTimer -= platform::Time::DeltaTime();
        else
            _isGrounded = false;
        return;
    }
    _isGrounded = true;
    _coyoteTimer = _coyoteTime;

    platform::Rigidbody* other =
        hit.Rigidbody ? hit.Rigidbody : (hit.Collider ? hit.Collider->AttachedRigidbody() : nullptr);
    // A miss returns before this line, so the last ground's velocity stays in force in the air and
    // UpdateMoving() keeps adding it.
    _otherVelocity = other ? other->Velocity() : Vec3(0);

    // Downward speed relative to the ground, positive when closing in on it.
    const float relVel = platform::Math::Dot(Down, Velocity()) - platform::Math::Dot(Down, _otherVelocity);
    const float x = hit.Distance - hoverHeight;
    // Positive pulls down, negative pushes up. With height 1, spring 100, damper 10, a hit at 0.8
    // and a fall of 2: -0.2 * 100 - 2 * 10 = -40, a push of 40 upward.
    const float force = x * hoverSpring - relVel * hoverDamper;
    if (_rigidbody) _rigidbody->AddForce(Down * force, platform::ForceMode::Force);
}

// Aims at the mean of the present flat speed and the limit, scaled by the stick, so speed climbs
// gradually. At speed 2 with limit 6 and full stick the target is 4, and a lerp of 0.5 along the
// facing gives 3. The push follows the facing, not the stick, so UpdateTurning() does the
// steering; vertical velocity is untouched.
void Character::UpdateMoving(float speedLimit, float lerp) {
    const Vec3 v = Velocity();
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    const float m = platform::Math::Length(_movementDirection);
    const Vec3 f = _t->Forward();
    const float l = platform::Math::Clamp01(lerp);
    const float tx = _otherVelocity.x + f.x * m * (s + speedLimit) * 0.5f;
    const float tz = _otherVelocity.z + f.z * m * (s + speedLimit) * 0.5f;
    SetVelocity(Vec3(v.x + l * (tx - v.x), v.y, v.z + l * (tz - v.z)));
}

void Character::UpdateMoving(const Vec3& targetVelocity) {
    const Vec3 v = Velocity();
    // Closes half of the horizontal gap per call and leaves y to gravity, jumps and the hover
    // spring.
    SetVelocity(Vec3(v.x + (targetVelocity.x - v.x) * 0.5f, v.y, v.z + (targetVelocity.z - v.z) * 0.5f));
}

void Character::UpdateTurning(float turnSpeed) {
    const Vec3 euler = _t->EulerAngles();
    const float yaw = euler.y;
    float leanTarget = 0;
    // With no input the yaw is kept and leanTarget stays 0, which lets the skin roll back upright
    // below.
    if (platform::Math::Dot(_movementDirection, _movementDirection) >= 1e-10f) {
        const float targetYaw = std::atan2(_movementDirection.x, _movementDirection.z) * Rad2Deg;
        // The wrapped difference: across the 0/360 seam the plain one reads up to 360 and would
        // turn a small correction at the curve's fastest rate.
        const float k = _turningMultiplier.Evaluate(std::fabs(platform::Math::DeltaAngle(yaw, targetYaw)));
        // With a multiplier of 1, a turn speed of 360 and a step of 0.02 s, this allows 7.2
        // degrees.
        const float maxStep = k * turnSpeed * platform::Time::DeltaTime();
        const float newYaw = platform::Math::MoveTowardsAngle(yaw, targetYaw, maxStep);
        _t->SetEulerAngles(Vec3(euler.x, newYaw, euler.z));
        // Leans by the degrees turned in this call with the opposite sign: yaw 10 to 14 gives -4.
        leanTarget = yaw - newYaw;
    }
    if (_skinT) {
        const float roll = _skinT->EulerAngles().z;
        // A fifth of the gap is closed per call, the short way round: roll 350 with target 0 has a
        // gap of 10 and goes to 352, not back through 180.
        const float gap = platform::Math::DeltaAngle(roll, leanTarget);
        _skinT->SetLocalEulerAngles(Vec3(0, 0, roll + 0.2f * gap));
    }
}

// Moves the character along the wall's up axis by the stick's y while holding its distance.
// Returns the vertical speed of that motion without the wall's own velocity, or 0 when there is no
// wall.
float Character::ClimbProcessing() {
    if (!_climbTargetT) return 0;
    _otherVelocity = _climbTargetRB ? _climbTargetRB->Velocity() : Vec3(0);
    const Vec3 fw = _climbTargetT->Forward();
    const Vec3 uw = _climbTargetT->Up();
    const Vec3 p = _t->Position();
    const Vec3 v = Velocity();
    const float in = _input.y;
    // Holds the character 0.5 m in front of the wall's pivot (behind it along the wall's forward).
    const float c = (-0.5f - platform::Math::Dot(fw, p - _climbTargetT->Position())) * 5.0f;
    // At 0.7 m behind the pivot c is (-0.5 + 0.7) * 5 = 1, towards the wall; at 0.3 m it is -1,
    // away from it.
    const Vec3 target = _climbSpeed * in * uw + c * fw + _otherVelocity;
    SetVelocity(v + (target - v) * 0.5f);
    return c * fw.y + _climbSpeed * in * uw.y;
}

// A pure query: unlike HoverProcessing() it leaves the grounded flag and the coyote timer alone.
bool Character::GroundWithin(float distance) const {
    platform::RaycastHit hit;
    return platform::Physics::Raycast(_t->Position(), Down, distance, _groundLayers, hit);
}

void Character::ItemsFlyProcessing() {
    // Checked on every call because UseBalloon() below may spend the last one in mid-flight.
    if (!_characterItems || !_characterItems->HaveItemBalloon()) {
        _stateMachine.SetState<IdleState>();
        return;
    }
    // Reads the button as an analogue value, and a pull below 0.1 gives no lift.
    if (HasGameControls() && GameControls().Player.Fly().ReadValue<float>() >= 0.1f) {
        _characterItems->UseBalloon();
        SetVelocity(Velocity() + platform::Math::Up * _characterItems->BalloonForce());
    }
}
