/*
 * Turns balance rows into kinds with a target, then keeps placing objects until the kinds are
 * nearly full. FirstFrame measures the ground and waits for the table; ApplySync builds the notes
 * once and starts the routine, whose ticks call Spawn. Each placed object is recorded with a
 * subscription to its destruction, which lowers its note's count and so makes room for a later
 * tick. Records and handlers point into _generationNotes, so that vector must not grow or shrink
 * once spawning has begun.
 */
#include "world/GenerationZone.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "values/DataUpdater.h"

namespace Log = platform::Log;

namespace {
// An out-of-range value moves to the nearer bound: an interval of 0 becomes 1.
int Checked(int value, int low, int high, const char* what) {
    if (value >= low && value <= high) return value;
    const int kept = std::clamp(value, low, high);
    Log::Warning("GenerationZone: {} {} lies outside {} to {}; using {}", what, value, low, high, kept);
    return kept;
}

// Unlike Checked, this falls back to a fixed value, because NaN has no nearer bound.
float CheckedDistortion(float value) {
    if (std::isfinite(value) && value >= 0 && value <= 1) return value;
    Log::Warning("GenerationZone: noise {} lies outside 0 to 1; using 0.1", value);
    return 0.1f;
}
}  // namespace

// Count and fill change together here so that they can't drift apart: 3 objects of a target of 4
// give 0.75.
void GenerationZone::GenerationNote::SetCount(int count) {
    _count = count;
    _fillAmount = static_cast<float>(_count) / Data.Proportion;
}

void GenerationZone::GenerationNote::GeneratedDestroyed(IGenerationObject&) {
    SetCount(_count - 1);
}

GenerationZone::GenerationZone(GenerationZoneDef def)
    : _spawnLimit(Checked(def.SpawnLimit, 0, MaxSpawnLimit, "spawn limit")),
      _generationParent(def.GenerationParent),
      _rotateGenerated(def.RotateGenerated),
      _generatedRotation(def.GeneratedRotation),
      _spawnIntervalSec(Checked(def.SpawnIntervalSec, 1, MaxSeconds, "spawn interval")),
      _startDelaySec(Checked(def.StartDelaySec, 0, MaxSeconds, "start delay")),
      _generationDistortion(CheckedDistortion(def.GenerationDistortion)),
      _excludeZone(def.ExcludeZone),
      _syncId(std::move(def.SyncId)) {}

// Spawned objects may outlive the zone for a frame (both go at a scene unload); their handles
// let go of the zone's handlers first.
GenerationZone::~GenerationZone() = default;

void GenerationZone::FirstFrame() {
    // The durations and the parts come before Sync, which starts the routine at once if the table
    // is already there.
    _spawnInterval = std::chrono::seconds(_spawnIntervalSec);
    _startDelay = std::chrono::seconds(_startDelaySec);
    BuildParts();
    Sync();
}

void GenerationZone::Enabled() {
    // Deactivation stops the routine; a zone shown again carries on spawning.
    if (_applied && !_spawning) StartSpawning();
}

// The handle must be emptied as well, since Enabled starts a new routine only when it finds none.
// Objects already placed stay recorded and counted, and the new routine begins with the start
// delay again.
void GenerationZone::Disabled() {
    StopRoutine(_spawning);
    _spawning = {};
}

// Cuts the ground into up to four rectangles around the hole: two beside it, as deep as the hole,
// and two across the full width before and behind it. A 10 by 8 zone with a 4 by 2 hole gives 6 +
// 6 + 30 + 30 = 72, which is 80 less the hole's 8.
void GenerationZone::BuildParts() {
    _zones.clear();
    const platform::Vec3 scale = Node().LocalScale();
    const float a = std::abs(scale.x) / 2, b = std::abs(scale.z) / 2;
    auto add = [this](float x1, float x2, float z1, float z2) {
        ZonePart part;
        part.Borders[0] = x1;
        part.Borders[1] = x2;
        part.Borders[2] = z1;
        part.Borders[3] = z2;
        part.Square = std::abs((x2 - x1) * (z2 - z1));
        _zones.push_back(part);
    };
    if (!_excludeZone) {
        add(-a, a, -b, b);
    } else {
        // The hole node lends its size and not its position, so the hole is centred on the zone
        // wherever that node stands.
        const platform::Vec3 hole = _excludeZone->LocalScale();
        const float g = std::abs(hole.x) / 2, h = std::abs(hole.z) / 2;
        // A hole deeper than the zone is cut to the zone's edges, so the side strips don't reach
        // outside it.
        const float z1 = std::max(-h, -b), z2 = std::min(h, b);
        if (-g > -a) add(-a, -g, z1, z2);
        if (a > g) add(g, a, z1, z2);
        if (-h > -b) add(-a, a, -b, -h);
        if (b > h) add(-a, a, h, b);
    }
    _totalSquare = 0;
    for (const ZonePart& part : _zones) _totalSquare += part.Square;
}

void GenerationZone::Sync() {
    if (DataUpdater::Synced()) {
        ApplySync();
        return;
    }
    _waitingForTable = DataUpdater::OnSynced().Subscribe(this, &GenerationZone::SyncCall);
}

void GenerationZone::SyncCall() {
    // One sync is enough; dropping the subscription keeps later ones from calling in again.
    _waitingForTable.Reset();
    ApplySync();
}

void GenerationZone::ApplySync() {
    // A second run would append the kinds again and could move the notes that spawned objects
    // point to.
    if (_applied) return;
    _applied = true;
    // The first missing row ends the list, while a malformed one is skipped: with rows 0 and 2 but
    // no row 1, just row 0 is read.
    for (int i = 0; i < MaxKinds; ++i) {
        const std::string key = _syncId + std::to_string(i);
        const std::vector<float>* row = DataUpdater::GetData(key);
        if (!row) break;
        // The size is tested first because the later tests index the row. The negated range also
        // turns away a NaN target.
        if (row->size() < 2 || !std::isfinite((*row)[0]) || !((*row)[1] >= 0 && (*row)[1] <= MaxProportion)) {
            Log::Warning(
                "Balance row '{}' of zone '{}' needs an object number and a target from 0 to {}; the kind is "
                "left out",
                key, Object().Name(), MaxProportion);
            continue;
        }
        GenerationNote note;
        note.Data.Index = (*row)[0];
        note.Data.Proportion = (*row)[1];
        const std::string id = GenerationManager::IdOf(note.Data.Index);
        if (const std::string* found = GenerationManager::GetObject(id))
            note.Data.GenObject = *found;
        else
            Log::Warning(
                "Zone '{}': object number {} (row '{}') has no template in the registry; never spawned",
                Object().Name(), id, key);
        // Not redundant: a fresh note has a fill of 0, which would make a kind with a target of 0
        // look empty. Dividing by its target gives NaN, which is never chosen.
        note.SetCount(0);
        _generationNotes.push_back(std::move(note));
    }
    StartSpawning();
}

// A table that arrives while the zone is inactive starts nothing here; Enabled does so later, as
// _applied is already set.
void GenerationZone::StartSpawning() {
    if (IsActiveAndEnabled()) _spawning = StartRoutine(SpawnAsync());
}

// With a delay and an interval of 2 s each, attempts come about 2, 4 and 6 s after the start. The
// loop has no end of its own and runs until Disabled stops it. _nextAttemptAt doesn't steer it; it
// feeds the timer in Describe.
platform::Routine GenerationZone::SpawnAsync() {
    _nextAttemptAt = platform::Time::TimeSinceStartup() + static_cast<float>(_startDelay.count());
    co_await platform::WaitForSeconds{static_cast<float>(_startDelay.count())};
    while (true) {
        Spawn();
        _nextAttemptAt = platform::Time::TimeSinceStartup() + static_cast<float>(_spawnInterval.count());
        co_await platform::WaitForSeconds{static_cast<float>(_spawnInterval.count())};
    }
}

void GenerationZone::Spawn() {
    // Starting at 1 rules out kinds that stay at or above their target after the noise.
    float best = 1;
    GenerationNote* choice = nullptr;
    for (GenerationNote& note : _generationNotes) {
        const float r = platform::Random::Value();
        // A target of 0 fills to infinity (or NaN at 0 of 0) and is never below the best.
        const float f = note.FillAmount() - r * _generationDistortion;
        // The noise only lowers a fill, by up to the distortion. At 0.1, fills of 0.50 and 0.55
        // with draws of 0.2 and 0.9 become 0.48 and 0.46, so the fuller kind wins. The FullEnough
        // test below sees the lowered value too: 0.95 with a draw of 0.5 counts as 0.90 and is
        // still placed.
        if (f < best) {
            choice = &note;
            best = f;
        }
    }
    // A hole as large as the zone leaves nowhere to put anything.
    if (!choice || best >= FullEnough || _zones.empty()) return;
    if (choice->Data.GenObject.empty()) {
        // One flag serves the whole zone, so the log isn't filled at every interval; ApplySync has
        // already named each such kind.
        if (!_reportedMissingTemplate)
            Log::Warning("Zone '{}': the emptiest kind {} has no template; nothing placed", Object().Name(),
                         GenerationManager::IdOf(choice->Data.Index));
        _reportedMissingTemplate = true;
        return;
    }
    const platform::Vec3 position = GetRandomPointOnPlane();
    const platform::Quat rotation =
        _rotateGenerated ? platform::Math::FromEuler({0, platform::Random::Range(0.0f, 360.0f), 0})
                         : platform::Math::FromEuler(_generatedRotation);
    platform::SceneObject* made =
        platform::Templates::Instantiate(Object().GetScene(), choice->Data.GenObject, _generationParent,
                                         platform::Placement{position, rotation});
    if (!made) return;
    auto* generated = made->GetComponent<IGenerationObject>();
    // Without this interface there is no destruction event to lower the count again, so the object
    // stays in the scene uncounted.
    if (!generated) {
        Log::Warning("Zone '{}': template \"{}\" has no generated object; it is not counted", Object().Name(),
                     choice->Data.GenObject);
        return;
    }
    // The entry owns the subscription, so erasing it or destroying the zone also ends the handler,
    // which holds bare pointers to both the zone and the note.
    Spawned entry;
    entry.Object = generated;
    entry.Note = choice;
    // The note first, then the zone, as the object's subscribers are told in that order.
    entry.Destroyed = generated->OnGeneratedDestroy().Subscribe([this, choice](IGenerationObject& gone) {
        choice->GeneratedDestroyed(gone);
        GeneratedDestroyed(gone);
    });
    _spawned.push_back(std::move(entry));
    // Counted last, so an attempt that gave up earlier leaves the fill as it was.
    choice->SetCount(choice->Count() + 1);
}

void GenerationZone::GeneratedDestroyed(IGenerationObject& generated) {
    // Matched by address; an object without a record is ignored.
    auto it = std::find_if(_spawned.begin(), _spawned.end(),
                           [&generated](const Spawned& s) { return s.Object == &generated; });
    // Erasing ends the subscription whose handler is running; the event keeps it until the raise ends.
    if (it != _spawned.end()) _spawned.erase(it);
}

platform::Vec3 GenerationZone::GetRandomPointOnPlane() const {
    const platform::Vec3 origin = Node().Position();
    if (_zones.empty()) return origin;
    // Picks a part in proportion to its area, which keeps the density even over the whole ground.
    // With areas 6, 6, 30 and 30, a draw of 20 drops to 14, then 8, and lands in the third part.
    float v = platform::Random::Value() * _totalSquare;
    // The last part is the fallback if rounding leaves a remainder slightly larger than its area.
    std::size_t chosen = _zones.size() - 1;
    for (std::size_t i = 0; i < _zones.size(); ++i) {
        if (_zones[i].Square >= v) {
            chosen = i;
            break;
        }
        v -= _zones[i].Square;
    }
    Log::Info("Spawn in zone {}", chosen);
    const ZonePart& part = _zones[chosen];
    const float x = platform::Random::Range(part.Borders[0], part.Borders[1]);
    const float z = platform::Random::Range(part.Borders[2], part.Borders[3]);
    // The offsets are added along the world axes, so a turn of the node doesn't turn the area; the
    // height is the node's own.
    return {origin.x + x, origin.y, origin.z + z};
}

float GenerationZone::Target() const {
    float total = 0;
    for (const GenerationNote& note : _generationNotes) total += note.Data.Proportion;
    return total;
}

void GenerationZone::Describe(platform::Description& d) const {
    // The three lists share their order, so one index describes one kind; the text form reads like
    // "3.00:2/5".
    std::vector<double> kinds, targets, counts;
    std::string text;
    for (const GenerationNote& note : _generationNotes) {
        kinds.push_back(note.Data.Index);
        targets.push_back(note.Data.Proportion);
        counts.push_back(note.Count());
        if (!text.empty()) text += " ";
        text += platform::Format("{}:{}/{}", GenerationManager::IdOf(note.Data.Index), note.Count(),
                                 note.Data.Proportion);
    }
    d.Set("syncId", _syncId);
    d.Set("kinds", text);
    d.Set("kindIndex", std::move(kinds));
    d.Set("kindTarget", std::move(targets));
    d.Set("kindCount", std::move(counts));
    d.Set("target", Target());
    d.Set("count", static_cast<int>(_spawned.size()));
    // Left out until the routine has first run, and held at 0 when an attempt is overdue.
    if (_nextAttemptAt >= 0)
        d.Set("timer", std::max(0.0f, _nextAttemptAt - platform::Time::TimeSinceStartup()));
    d.Set("parts", static_cast<int>(_zones.size()));
    d.Set("totalSquare", _totalSquare);
    d.Set("spawnIntervalSec", _spawnIntervalSec);
    d.Set("startDelaySec", _startDelaySec);
}
