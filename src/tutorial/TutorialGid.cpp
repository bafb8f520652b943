/*
 * Runs the guide as a state machine. SetPath sets the waypoints, goal and state together;
 * FixedStep then steers the body and, on arrival, turns EggBuy into EggPurchase or UpgradeRun into
 * Wait. The attack clip's event comes back through the listener to Dig, which finishes EggPurchase
 * and PetSend. The goal is kept after arrival, so a guide that is pushed away walks back to it.
 */
#include "tutorial/TutorialGid.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "character/Character.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "tutorial/TutorialGidEventListener.h"
#include "tutorial/TutorialGidPet.h"

namespace {

// Below this a direction has no meaning and the guide does not turn or push.
constexpr float DirectionEpsilon = 1e-5f;

// Out of line on purpose: inlined into its caller, GCC 12 at -O3 takes the handle moved out of
// the returned temporary for a dangling pointer left in the event (-Wdangling-pointer).
[[gnu::noinline]] platform::Subscription WhenGone(MineObject& mine, std::function<void()> fn) {
    return mine.OnGone.Subscribe(std::move(fn));
}

}  // namespace

TutorialGid::TutorialGid(TutorialGidDef def)
    : _animator(def.Animator),
      _eventListener(def.EventListener),
      _pet(def.Pet),
      _secindPet(def.SecindPet),
      _zoneCircle(def.ZoneCircle),
      _player(def.Player) {}

const char* TutorialGid::StateName(State state) {
    switch (state) {
        case State::Wait:
            return "Wait";
        case State::GoldRun:
            return "GoldRun";
        case State::GoldDig:
            return "GoldDig";
        case State::EggBuy:
            return "EggBuy";
        case State::EggPurchase:
            return "EggPurchase";
        case State::PetRun:
            return "PetRun";
        case State::PetSend:
            return "PetSend";
        case State::UpgradeRun:
            return "UpgradeRun";
        case State::UpgradeShow:
            return "UpgradeShow";
    }
    return "?";
}

void TutorialGid::Created() {
    // The state starts at Wait with the object; a path handed over while the scene is still being
    // built (before this hook) must not be dropped here.
    _rigidbody = GetComponent<platform::Rigidbody>();
}

void TutorialGid::Enabled() {
    // Without a listener, what follows a swing happens only if something calls Dig directly.
    if (_eventListener) Subscribe(_eventListener->OnAttack, this, &TutorialGid::Dig);
}

void TutorialGid::FirstFrame() {
    // A player given in the definition wins over the location's character.
    if (_player) return;
    if (auto* dependencies = LocationDependencies::Get()) _player = dependencies->GetCharacter();
}

void TutorialGid::SetEggBuy(std::span<platform::SceneNode* const> path) {
    SetPath(path, State::EggBuy);
}

void TutorialGid::SetUpgradeRun(std::span<platform::SceneNode* const> path) {
    SetPath(path, State::UpgradeRun);
}

void TutorialGid::SetPath(std::span<platform::SceneNode* const> path, State state) {
    // A path without a goal, or with a hole in it, would leave the guide walking toward nothing;
    // it keeps what it was doing instead.
    const bool hasHole = std::find(path.begin(), path.end(), nullptr) != path.end();
    if (path.empty() || hasHole) {
        platform::Log::Warning("TutorialGid: a path for {} {}; the guide keeps its state {}",
                               StateName(state), path.empty() ? "has no waypoints" : "has a missing waypoint",
                               StateName(_state));
        return;
    }
    // The pointers are copied, so the caller's span may go away after the call; the nodes may not.
    // For a path A, B, C the index starts at A while the target is already C.
    _targetPath.assign(path.begin(), path.end());
    _currentPathIndex = 0;
    _state = state;
    _target = _targetPath.back();
}

void TutorialGid::SendPetToDig(MineObject& petMine) {
    // Drops the subscription to an earlier mine first, so that its end cannot clear the new
    // pointer.
    ForgetPetMine();
    _petMine = &petMine;
    // The mine may go between the trigger and the swing; Dig then finds null instead of a stale
    // pointer.
    _petMineGone = WhenGone(petMine, [this] { _petMine = nullptr; });
    _state = State::PetSend;
    Fire(AttackTrigger);
    if (_rigidbody) _rigidbody->SetVelocity(platform::Vec3(0));
}

void TutorialGid::ForgetPetMine() {
    _petMineGone.Reset();
    _petMine = nullptr;
}

void TutorialGid::ShowSecondPet() {
    if (_secindPet) _secindPet->SetActive(true);
}

void TutorialGid::LookAtPlayer() {
    if (_player) FaceFlat(_player->Node().Position());
    // Set even without a player, since FirstFrame may still supply one; Frame checks for it.
    _isLookingToPlayer = true;
}

void TutorialGid::SetZoneActive(bool active) {
    if (_zoneCircle) _zoneCircle->SetActive(active);
}

void TutorialGid::Dig() {
    switch (_state) {
        case State::EggPurchase:
            // Handlers run while the state is still EggPurchase. Stop then sets Wait, whatever
            // state they chose.
            OnEggPurchaseEnd.Raise();
            Stop();
            break;
        case State::PetSend:
            Stop();
            if (_pet) {
                // Detached first, so the pet no longer moves with the guide. If the mine has gone,
                // the pet still leaves but gets no target.
                _pet->Node().SetParent(nullptr, true);
                if (_petMine) _pet->SetTarget(*_petMine);
            }
            break;
        // A swing event in any other state, such as a late one after Stop, has no effect.
        default:
            break;
    }
}

// Leaves the path and the target alone, so FixedStep goes on holding the guide at its goal.
void TutorialGid::Stop() {
    Fire(StopAttackTrigger);
    _state = State::Wait;
    SetMovement(0);
}

void TutorialGid::SetMovement(float value) {
    if (_animator) _animator->SetFloat(MovementParameter, value);
}

void TutorialGid::Fire(const char* trigger) {
    if (_animator) _animator->SetTrigger(trigger);
}

void TutorialGid::FaceFlat(const platform::Vec3& point) {
    const platform::Vec3 position = Node().Position();
    // Moves the point to the guide's own height so that it turns without tilting: with the guide
    // at y 1, (3, 5, 0) becomes (3, 1, 0). A point straight above or below leaves no direction and
    // is ignored.
    const platform::Vec3 level{point.x, position.y, point.z};
    if (platform::Math::Distance(level, position) <= DirectionEpsilon) return;
    Node().LookAt(level);
}

platform::Vec3 TutorialGid::Velocity() const {
    return _rigidbody ? _rigidbody->Velocity() : platform::Vec3(0);
}

void TutorialGid::FixedStep() {
    if (!_target) return;
    const platform::Vec3 position = Node().Position();
    // Arrival is measured to the goal itself, not along the path, so a guide that comes close
    // enough early stops there.
    const float d = platform::Math::Distance(position, _target->Position());
    if (d <= ArrivalDistance) {
        switch (_state) {
            case State::EggBuy:
                // The state changes with the trigger, so the next step takes the default branch
                // and the swing is fired once.
                _state = State::EggPurchase;
                Fire(AttackTrigger);
                if (_rigidbody) _rigidbody->SetVelocity(platform::Vec3(0));
                break;
            case State::UpgradeRun:
                _state = State::Wait;
                SetMovement(0);
                if (_rigidbody) _rigidbody->SetVelocity(platform::Vec3(0));
                // Raised last, so a handler can hand over a new path without this branch
                // overwriting it.
                OnUpgradeShow.Raise();
                break;
            default:
                // A guide that walked back to its goal (pushed away while waiting) stops there
                // instead of sliding on past it at walking speed; gravity keeps its say.
                if (_rigidbody) {
                    const platform::Vec3 v = _rigidbody->Velocity();
                    // Removes only the horizontal part: (3, -2, 0) becomes (0, -2, 0).
                    if (v.x != 0 || v.z != 0) _rigidbody->SetVelocity({0, v.y, 0});
                }
                SetMovement(0);
                break;
        }
        return;
    }
    const int count = static_cast<int>(_targetPath.size());
    if (_currentPathIndex < 0 || _currentPathIndex >= count) return;
    const platform::Vec3 waypoint = _targetPath[static_cast<std::size_t>(_currentPathIndex)]->Position();
    const float toWaypoint = platform::Math::Distance(position, waypoint);
    // Taken before the index moves on, so this step still pushes toward the reached waypoint while
    // the guide already faces the next. The zero case avoids dividing by a vanishing distance.
    const platform::Vec3 dir =
        toWaypoint > DirectionEpsilon ? (waypoint - position) / toWaypoint : platform::Vec3(0);
    // Never past the goal: the index keeps naming a waypoint, so the next step can still read it.
    if (toWaypoint <= WaypointDistance && _currentPathIndex < count - 1) ++_currentPathIndex;
    if (_rigidbody) _rigidbody->SetVelocity(dir * Speed);
    // Past the arrival check d is above 1.5, so the value runs from 0.5 near the goal to 1 at two
    // metres and beyond.
    SetMovement(std::clamp(d - 1, 0.0f, 1.0f));
    FaceFlat(_targetPath[static_cast<std::size_t>(_currentPathIndex)]->Position());
}

void TutorialGid::Frame() {
    // Nothing in this class clears the flag, so once LookAtPlayer is called the guide keeps
    // turning whenever the player is near.
    if (!_isLookingToPlayer || !_player) return;
    const platform::Vec3 playerPosition = _player->Node().Position();
    if (platform::Math::Distance(playerPosition, Node().Position()) < LookAtPlayerDistance)
        FaceFlat(playerPosition);
}

void TutorialGid::Describe(platform::Description& d) const {
    d.Set("state", StateName(_state));
    d.Set("stateIndex", static_cast<int>(_state));
    d.Set("pathIndex", _currentPathIndex);
    d.Set("pathLength", static_cast<int>(_targetPath.size()));
    d.Set("target", _target ? _target->Object().Path() : std::string());
    // A distance of 0 with an empty target means that there is no goal, not that the guide has
    // arrived.
    d.Set("distanceToTarget",
          _target ? platform::Math::Distance(Node().Position(), _target->Position()) : 0.0f);
    d.Set("velocity", Velocity());
    d.Set("lookingToPlayer", _isLookingToPlayer);
    d.Set("petMine", _petMine ? _petMine->Object().Path() : std::string());
    d.Set("secondPetShown", _secindPet && _secindPet->ActiveSelf());
    d.Set("zoneActive", _zoneCircle && _zoneCircle->ActiveSelf());
    if (_animator) d.Set("movement", _animator->GetFloat(MovementParameter));
}
