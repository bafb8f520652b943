#pragma once
// A follower group: pet models that trail a target node in a loose formation, hop and sway while
// they move, and can be sent off to dig a diggable on their own. The player's group is
// MainCharactersPet; the pet inventory empties and refills it on every change.

#include <string>
#include <vector>

#include "mining/IPetGroup.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace platform {
class SceneNode;
}
class MineObject;
class PetData;

struct PlayerPetDef;

class PlayerPet : public platform::Component, public IPetGroup {
public:
    enum class PetType { onGround = 0, onAir = 1 };

    struct PetOffsetSettings {
        platform::Vec3 OffsetOfTarget{0, 0, -2};  // formation origin in the target's frame
        platform::Vec2 Spacing{1.2f, 1.2f};       // x: between neighbours, y: between rows (backwards)
        int ColumnsCount = 3;                     // pets per row; see GetColumnsCount
        float UniformScale = 1;                   // of every pet model
        // Metres kept free on each side of the line straight behind the target, where the chase
        // camera looks at it: slots move out of it to either side (0: rows stay centred).
        float LaneHalfWidth = 0;

        // Above 10 counts as 10, below 2 as 1.
        int GetColumnsCount() const { return ColumnsCount > 10 ? 10 : (ColumnsCount < 2 ? 1 : ColumnsCount); }
        const platform::Vec3& GetOffsetOfTarget() const { return OffsetOfTarget; }
        const platform::Vec2& GetSpacing() const { return Spacing; }
        void SetOffsetOfTarget(const platform::Vec3& v) { OffsetOfTarget = v; }
    };

    struct PetReference {
        PetData* petData = nullptr;  // the model instance in the scene
        PetType petType = PetType::onGround;
        platform::Vec3 Position{0};  // slot: offset from the target in the target's frame
        int Place = 1;               // row of the slot, from 1
        float TiltSlidedTime = 0;    // hop phase, so pets do not hop in step
        bool IsLinked = true;
        float HitDelay = 0;
        // When the pet was last sent to dig (a running count of sends; 0: never).
        unsigned long long SentOrder = 0;

        MineObject* MineTarget() const { return _mineTarget; }
        void ResetDelay();

    private:
        friend class PlayerPet;
        MineObject* _mineTarget = nullptr;
        // The target's break and its leaving the scene, each of which frees the pet.
        platform::Subscription _targetDestroyed;
        platform::Subscription _targetGone;
    };

    // The definition follows the class, since it holds the class's own offset settings.
    PlayerPet();
    explicit PlayerPet(PlayerPetDef def);

    // A group made from the inventory's follower template, following target; it becomes
    // MainCharactersPet. Null when there is no active scene to put it in.
    static PlayerPet* Initialize(platform::SceneNode& target);
    static PlayerPet* MainCharactersPet() { return platform::Published<PlayerPet>(); }

    int AddPet(const PetData& petModel, PetType type);
    int AddPet(const PetData& petModel);
    void RemovePet(int id);
    void RemoveLast();
    void RemoveAll();
    void SetOffset(const platform::Vec3& offset) { _offsetSettings.OffsetOfTarget = offset; }
    // For a group made from a template; slots follow at the next InitializePositions or AddPet.
    void SetOffsetSettings(const PetOffsetSettings& settings) { _offsetSettings = settings; }
    const PetOffsetSettings& OffsetSettings() const { return _offsetSettings; }
    void SetTargetCharacter(platform::SceneNode* target) { _targetCharacterT = target; }
    platform::SceneNode* TargetCharacter() const { return _targetCharacterT; }
    void InitializePositions();
    void SendPetToMine(MineObject& mineObject) override;

    const std::vector<PetReference>& Pets() const { return _pets; }
    int LastSentPet() const { return _lastSentPet; }

    void FirstFrame() override;
    void Frame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

private:
    // A ground pet's way from `from` to `to` along the ground: up steps, along walls it cannot
    // step over, at its ground offset above what is below. Allocates nothing.
    platform::Vec3 OnGround(const platform::Vec3& from, const platform::Vec3& to, float dt) const;
    // Hop tilt of rotation q at time t with limit; returns the stretch factor.
    float ApplyTilt(platform::Quat& q, float t, float limit) const;
    void SetMineTarget(PetReference& pet, MineObject& target);
    void ClearMineTarget(PetData* pet);
    void Unlisten(PetReference& pet);

    PetOffsetSettings _offsetSettings;
    float _movementSmooth = 0.12f;
    float _rotationSmooth = 0.15f;
    float _tiltFactor = 12;
    float _tiltSpeed = 9;
    float _groundOffset = 0.3f;
    float _stepHeight = 0.6f;
    float _radius = 0.3f;
    platform::LayerMask _groundLayers = platform::AllLayers;

    platform::SceneNode* _targetCharacterT = nullptr;
    std::vector<PetReference> _pets;
    int _lastSentPet = -1;
    unsigned long long _sends = 0;
};

struct PlayerPetDef {
    PlayerPet::PetOffsetSettings OffsetSettings;
    float MovementSmooth = 0.12f;  // fraction of the way to its slot a linked pet moves per frame
    float RotationSmooth = 0.15f;  // fraction of the way to the target's rotation per frame
    float TiltFactor = 12;         // degrees
    float TiltSpeed = 9;           // radians per second
    // Ground pets (not flying ones) keep their pivot this many metres above the ground below
    // them (0..5), step up at most StepHeight metres (0..3) and keep Radius metres (0.05..3) off
    // walls, sliding along those they cannot step onto.
    float GroundOffset = 0.3f;
    float StepHeight = 0.6f;
    float Radius = 0.3f;
    // What they walk on and around: not the character (layer 6) nor the preview layer (5).
    platform::LayerMask GroundLayers = platform::AllLayers & ~(1u << 6) & ~(1u << 5);
};
