#pragma once
// A rectangle of ground (the node's position and its local scale in x and z), possibly with a
// rectangular hole in the middle, that keeps itself filled with objects. The balance table gives
// the kinds and their target counts (rows _syncId + "0" ... + "8": object number, target); every
// interval the kind furthest below its target, give or take a little noise, is placed at a random
// point of the area. An object that breaks tells the zone, which replaces it later.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "mining/IGenerationObject.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "world/GenerationManager.h"

namespace platform {
class SceneNode;
class SceneObject;
}  // namespace platform

struct GenerationZoneDef {
    platform::SceneObject* GenerationParent = nullptr;  // parent of spawned objects; unset: the scene root
    bool RotateGenerated = true;          // true: a random turn about the vertical; false: GeneratedRotation
    platform::Vec3 GeneratedRotation{0};  // degrees, Euler x, y, z
    int SpawnLimit = 0;                   // objects at most; read by GenerationZoneTimer only (0..100000)
    int SpawnIntervalSec = 2;             // seconds between spawn attempts (1..86400)
    int StartDelaySec = 2;                // seconds before the first attempt (0..86400)
    float GenerationDistortion = 0.1f;    // noise in the choice of kind (0..1)
    platform::SceneNode* ExcludeZone = nullptr;  // its local scale in x and z is the hole; unset: none
    std::string SyncId{};                        // prefix of the zone's rows in the balance table
};

class GenerationZone : public platform::Component {
public:
    static constexpr int MaxKinds = 9;  // rows _syncId + "0" to + "8"
    static constexpr float MaxProportion = 10000;
    static constexpr int MaxSeconds = 86400;
    static constexpr int MaxSpawnLimit = 100000;
    // A kind is not placed once the emptiest one is this full.
    static constexpr float FullEnough = 0.92f;

    struct GenerationNote {
        GenerationManager::GenerationData Data;
        int Count() const { return _count; }
        float FillAmount() const { return _fillAmount; }
        void SetCount(int count);
        void GeneratedDestroyed(IGenerationObject& generated);

    private:
        int _count = 0;
        float _fillAmount = 0;
    };

    // Offsets from the zone's position: lowest x, highest x, lowest z, highest z.
    struct ZonePart {
        float Borders[4] = {0, 0, 0, 0};
        float Square = 0;  // square metres
    };

    explicit GenerationZone(GenerationZoneDef def = {});
    ~GenerationZone() override;

    platform::Vec3 GetRandomPointOnPlane() const;
    // One attempt: places the emptiest kind unless every kind is full enough.
    void Spawn();
    void GeneratedDestroyed(IGenerationObject& generated);
    void Sync();
    void SyncCall();
    void ApplySync();

    const std::vector<GenerationNote>& Notes() const { return _generationNotes; }
    const std::vector<ZonePart>& Parts() const { return _zones; }
    float TotalSquare() const { return _totalSquare; }
    std::size_t SpawnedCount() const { return _spawned.size(); }
    // Sum of the kinds' targets.
    float Target() const;

    void FirstFrame() override;
    void Enabled() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

protected:
    virtual platform::Routine SpawnAsync();
    void StartSpawning();

    std::chrono::seconds _spawnInterval{0};
    std::chrono::seconds _startDelay{0};
    int _spawnLimit;

private:
    struct Spawned {
        IGenerationObject* Object = nullptr;
        GenerationNote* Note = nullptr;
        platform::Subscription Destroyed;
    };

    void BuildParts();

    platform::SceneObject* _generationParent;
    bool _rotateGenerated;
    platform::Vec3 _generatedRotation;
    int _spawnIntervalSec;
    int _startDelaySec;
    float _generationDistortion;
    platform::SceneNode* _excludeZone;
    std::vector<Spawned> _spawned;
    float _totalSquare = 0;
    std::string _syncId;
    std::vector<GenerationNote> _generationNotes;
    std::vector<ZonePart> _zones;
    platform::Subscription _waitingForTable;
    platform::RoutineHandle _spawning;
    float _nextAttemptAt = -1;  // game time of the plain routine's next attempt; -1 before it runs
    bool _applied = false;
    bool _reportedMissingTemplate = false;
};
