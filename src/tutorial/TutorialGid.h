#pragma once
// The tutorial's guide: a figure on a physics body that walks along waypoint paths to the places
// the player should visit, swings on arrival and reports that it is there. It sends its pet to
// chip at a diggable and, at the end, keeps facing the player.
//
// Walking steers the body's velocity each physics step toward the current waypoint; the last
// waypoint is the goal, reached within ArrivalDistance. The animator gets the triggers "Attack"
// and "StopAttack" and the float "Movement" (0 standing, 1 full walk). What happens at the swing
// (the pet leaves, the eggs are shown) waits for the attack clip's event.

#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {
class Animator;
class Rigidbody;
class SceneNode;
class SceneObject;
}  // namespace platform

class Character;
class MineObject;
class TutorialGidEventListener;
class TutorialGidPet;

struct TutorialGidDef {
    platform::Animator* Animator = nullptr;  // receives "Attack", "StopAttack", "Movement"
    TutorialGidEventListener* EventListener = nullptr;
    TutorialGidPet* Pet = nullptr;
    platform::SceneObject* SecindPet = nullptr;   // shown beside the guide at the egg stands
    platform::SceneObject* ZoneCircle = nullptr;  // marks the guide's spot
    // The player; null: LocationDependencies' character, taken before the first frame.
    Character* Player = nullptr;
};

class TutorialGid : public platform::Component {
public:
    enum class State {
        Wait = 0,
        GoldRun = 1,
        GoldDig = 2,
        EggBuy = 3,
        EggPurchase = 4,
        PetRun = 5,
        PetSend = 6,
        UpgradeRun = 7,
        UpgradeShow = 8
    };

    static constexpr float ArrivalDistance = 1.5f;     // metres from the goal
    static constexpr float WaypointDistance = 0.75f;   // metres from a waypoint to count it reached
    static constexpr float Speed = 6.5f;               // metres per second while walking
    static constexpr float LookAtPlayerDistance = 12;  // metres; farther, the guide stops turning

    static constexpr const char* AttackTrigger = "Attack";
    static constexpr const char* StopAttackTrigger = "StopAttack";
    static constexpr const char* MovementParameter = "Movement";

    explicit TutorialGid(TutorialGidDef def = {});

    // Walks the path (its last node is the goal) and, on arrival, swings and then raises
    // OnEggPurchaseEnd. The nodes are the scene's and must stay while the guide walks them; an
    // empty path, or one with a missing node, is refused and the guide keeps what it was doing.
    void SetEggBuy(std::span<platform::SceneNode* const> path);
    // Runs the path and, on arrival, stops and raises OnUpgradeShow.
    void SetUpgradeRun(std::span<platform::SceneNode* const> path);
    // Stops and swings; at the swing the pet leaves the guide for petMine.
    void SendPetToDig(MineObject& petMine);
    void ShowSecondPet();
    // Turns to the player now and keeps facing them while they are within LookAtPlayerDistance.
    void LookAtPlayer();
    void SetZoneActive(bool active);
    // The attack clip's event, relayed by the listener.
    void Dig();

    TutorialGidPet* Pet() const { return _pet; }
    platform::SceneObject* SecondPet() const { return _secindPet; }
    platform::SceneObject* ZoneCircle() const { return _zoneCircle; }
    State GetState() const { return _state; }
    int CurrentPathIndex() const { return _currentPathIndex; }
    const std::vector<platform::SceneNode*>& TargetPath() const { return _targetPath; }
    platform::SceneNode* Target() const { return _target; }
    bool IsLookingToPlayer() const { return _isLookingToPlayer; }
    // The body's velocity, zero without a body.
    platform::Vec3 Velocity() const;

    platform::Event<> OnEggPurchaseEnd;
    platform::Event<> OnUpgradeShow;

    static const char* StateName(State state);

    void Created() override;
    void Enabled() override;
    void FirstFrame() override;
    void Frame() override;
    void FixedStep() override;
    void Describe(platform::Description& d) const override;

private:
    void SetPath(std::span<platform::SceneNode* const> path, State state);
    void Stop();
    void SetMovement(float value);
    void Fire(const char* trigger);
    void FaceFlat(const platform::Vec3& point);
    void ForgetPetMine();

    platform::Animator* _animator = nullptr;
    TutorialGidEventListener* _eventListener = nullptr;
    TutorialGidPet* _pet = nullptr;
    platform::SceneObject* _secindPet = nullptr;
    platform::SceneObject* _zoneCircle = nullptr;

    std::vector<platform::SceneNode*> _targetPath;
    int _currentPathIndex = 0;
    platform::SceneNode* _target = nullptr;
    MineObject* _petMine = nullptr;
    platform::Subscription _petMineGone;
    bool _isLookingToPlayer = false;
    Character* _player = nullptr;
    State _state = State::Wait;
    platform::Rigidbody* _rigidbody = nullptr;
};
