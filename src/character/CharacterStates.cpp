// The seven movement states of Character: which movement procedures run in each frame and
// physics step, and with which parameters.

#include "character/Character.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/physics/Rigidbody.h"
#include "values/FloatVariable.h"

using platform::Vec3;

namespace {
// Hoverboard speed multiplier; an unset modifier leaves the speed as authored.
float SpeedModifierValue(const std::shared_ptr<FloatVariable>& modifier) {
    return modifier ? modifier->Value() : 1.0f;
}
}  // namespace

// ---- idle ----

void Character::IdleState::Enter() {
    // Steering once on entry already brakes toward the platform's velocity in this frame.
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

void Character::IdleState::Run() {
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
}

void Character::IdleState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

// ---- run ----

void Character::RunState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

// ---- hoverboard ----

void Character::HoverBoardState::OnFixedRun() {
    Initializer.HoverBoardProcessing(0);
    Initializer.UpdateTurning(Initializer._hoverBoardTurnSpeed);
    Initializer.UpdateMoving(Initializer._hoverBoardSpeed * SpeedModifierValue(Initializer._speedModifier),
                             0.1f);
}

// ---- jump ----

void Character::JumpState::Enter() {
    _exitDelay = 5;
    _groundedDelay = 20;
    Initializer._isGrounded = false;
    Initializer.SetVelocity(Initializer.Velocity() + platform::Math::Up * Initializer._jumpPower);
}

void Character::JumpState::OnFixedRun() {
    // The first steps after take-off never sample the ground, so the take-off spot can't count
    // as a landing.
    if (_groundedDelay >= 1)
        --_groundedDelay;
    else
        Initializer.DefaultHoverProcessing(0.3f);

    if (Initializer._isGrounded) {
        // Counts grounded steps in total: a bounce in between does not start the count again.
        --_exitDelay;
        if (_exitDelay <= 0) Initializer._stateMachine.SetState<RunState>();
        return;
    }
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

// ---- action ----

void Character::ActionState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    // Every strike brakes, a swing at nothing too: otherwise a swing while running slides on.
    Initializer.UpdateMoving(Vec3(0));
}

void Character::ActionState::AnimationExit() {
    // A swing played over idle or run (a tapped target) ends without a state to leave.
    if (!Initializer.IsIn<ActionState>()) return;
    // A swing at nothing carries no stopping mark, and a tapped target clears the mark of a dig
    // under way; either would otherwise hold the character here until it jumps, so the end of
    // any action clip hands back to idle.
    Initializer._stateMachine.SetState<IdleState>();
    // A held strike, or one pressed during this swing, swings again from here.
    Initializer.ContinueStriking();
}

// ---- fly ----

void Character::FlyState::OnFixedRun() {
    // Turning and steering run even when the balloon has just run out and idle took over.
    Initializer.ItemsFlyProcessing();
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

// ---- climb ----

void Character::ClimbState::Enter() {
    if (Initializer._rigidbody) Initializer._rigidbody->SetUseGravity(false);
    if (Initializer._climbTargetT) Initializer.TurnTo(Initializer._climbTargetT->EulerAngles());
}

void Character::ClimbState::OnFixedRun() {
    const float climbSpeed = Initializer._climbSpeed;
    const float vertical = Initializer.ClimbProcessing();
    _climbSpeedHolder = climbSpeed != 0 ? vertical / climbSpeed : 0;
    platform::Log::Debug("ClimbSpeedHolder = {}", _climbSpeedHolder);
    // Climbing down onto the ground ends the climb there, at the ride height, instead of pushing
    // the miner into the ground for as long as down is held.
    if (_climbSpeedHolder < 0 && Initializer.GroundWithin(Initializer._hoverHeight)) {
        // The climb's own downward speed ends here too; kept, it would carry him below the ride
        // height before the ground spring catches him.
        Vec3 v = Initializer.Velocity();
        v.y = std::max(v.y, 0.0f);
        Initializer.SetVelocity(v);
        Initializer._stateMachine.SetState<RunState>();
    }
}

void Character::ClimbState::Exit() {
    if (Initializer._rigidbody) Initializer._rigidbody->SetUseGravity(true);
}
