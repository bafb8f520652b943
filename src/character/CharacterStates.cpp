// The seven movement states of Character: which movement procedures run in each frame and
// physics step, and with which parameters.

#include "character/Character.h"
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

void Character::IdleState::OnEnter() {
    // Steering once on entry already brakes toward the platform's velocity in this frame.
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
    OnSetupAction.Raise();
}

void Character::IdleState::OnRun() {
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    OnUpdateAction.Raise();
}

void Character::IdleState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

void Character::IdleState::OnExit() {
    OnStopAction.Raise();
}

// ---- run ----

void Character::RunState::OnEnter() {
    OnSetupAction.Raise();
}
void Character::RunState::OnRun() {
    OnUpdateAction.Raise();
}

void Character::RunState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

void Character::RunState::OnExit() {
    OnStopAction.Raise();
}

// ---- hoverboard ----

void Character::HoverBoardState::OnEnter() {
    OnSetupAction.Raise();
}
void Character::HoverBoardState::OnRun() {
    OnUpdateAction.Raise();
}

void Character::HoverBoardState::OnFixedRun() {
    Initializer.HoverBoardProcessing(0);
    Initializer.UpdateTurning(Initializer._hoverBoardTurnSpeed);
    Initializer.UpdateMoving(Initializer._hoverBoardSpeed * SpeedModifierValue(Initializer.SpeedModifier),
                             0.1f);
}

void Character::HoverBoardState::OnExit() {
    OnStopAction.Raise();
}

// ---- jump ----

void Character::JumpState::OnEnter() {
    _exitDelay = 5;
    _groundedDelay = 20;
    Initializer._isGrounded = false;
    Initializer.SetVelocity(Initializer.Velocity() + platform::Math::Up * Initializer._jumpPower);
    OnSetupAction.Raise();
}

void Character::JumpState::OnRun() {
    OnUpdateAction.Raise();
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

void Character::JumpState::OnExit() {
    OnStopAction.Raise();
}

// ---- action ----

void Character::ActionState::OnEnter() {
    _steps = 0;
}

void Character::ActionState::OnFixedRun() {
    Initializer.DefaultHoverProcessing(0.1f);
    if (IsStoppingAction) {
        Initializer.UpdateMoving(Vec3(0));
        return;
    }
    if (++_steps >= NonStoppingSteps) Initializer._stateMachine.SetState<IdleState>();
}

void Character::ActionState::AnimationExit() {
    if (IsStoppingAction) Initializer._stateMachine.SetState<IdleState>();
}

// ---- fly ----

void Character::FlyState::OnEnter() {
    OnSetupAction.Raise();
}
void Character::FlyState::OnRun() {
    OnUpdateAction.Raise();
}

void Character::FlyState::OnFixedRun() {
    // Turning and steering run even when the balloon has just run out and idle took over.
    Initializer.ItemsFlyProcessing();
    Initializer.UpdateTurning(Initializer._turnSpeedDegPerSec);
    Initializer.UpdateMoving(Initializer._speed, 0.4f);
}

void Character::FlyState::OnExit() {
    OnStopAction.Raise();
}

// ---- climb ----

void Character::ClimbState::OnEnter() {
    if (Initializer._rigidbody) Initializer._rigidbody->SetUseGravity(false);
    if (Initializer._climbTargetT) Initializer.TurnTo(Initializer._climbTargetT->EulerAngles());
    OnSetupAction.Raise();
}

void Character::ClimbState::OnRun() {
    OnUpdateAction.Raise();
}

void Character::ClimbState::OnFixedRun() {
    const float climbSpeed = Initializer._climbSpeed;
    const float vertical = Initializer.ClimbProcessing();
    _climbSpeedHolder = climbSpeed != 0 ? vertical / climbSpeed : 0;
    platform::Log::Info("ClimbSpeedHolder = {}", _climbSpeedHolder);
}

void Character::ClimbState::OnExit() {
    if (Initializer._rigidbody) Initializer._rigidbody->SetUseGravity(true);
}
