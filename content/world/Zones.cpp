#include "world/Zones.h"

#include "common/Shapes.h"
#include "mining/Diggables.h"
#include "mining/MineObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "values/Synchronizer.h"
#include "world/GenerationManager.h"
#include "world/GenerationZone.h"
#include "world/GenerationZoneTimer.h"

using platform::SceneObject;
using platform::Vec3;

namespace content {

std::string GeneratedDigableTemplate(const std::string& id) {
    return "Generated:" + id;
}

int DigableNumber(const std::string& id) {
    const auto& kinds = DigableKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

void RegisterZoneTemplates() {
    for (const DigableKind& kind : DigableKinds())
        platform::Templates::Register(
            GeneratedDigableTemplate(kind.id),
            [kind](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                MineObject& mine = BuildDiggable(scene, kind, {0, 0, 0});
                SceneObject& rock = mine.Object();
                if (parent) rock.Node().SetParent(&parent->Node(), false);
                // The table is read by the time a zone spawns, so the rock
                // takes its rows before its first frame.
                rock.AddComponent<Synchronizer>(SynchronizerDef{.Syncables = {&rock}});
                // A rock stays where its zone puts it until it breaks: its shadow is kept in
                // the cached map, and a hit or a break redraws only its patch of it.
                MarkStatic(rock);
                return rock;
            });
}

ZoneParts BuildGenerationZones(platform::Scene& scene) {
    platform::SceneBatch batch(scene);
    ZoneParts parts;
    GenerationManagerDef registry;
    for (const DigableKind& kind : DigableKinds())
        registry.Rewards.push_back({GenerationManager::IdOf(static_cast<float>(DigableNumber(kind.id))),
                                    GeneratedDigableTemplate(kind.id)});
    parts.manager =
        &scene.CreateObject("GenerationManager").AddComponent<GenerationManager>(std::move(registry));

    // Right of the quarry, behind the ramp: pebbles, stones and sandstone, a new one every 3 s.
    // The rocks go under an unscaled object of their own: the zone's scale is its size.
    auto& pebbleRocks = scene.CreateObject("PebblePitRocks");
    auto& pebbles = scene.CreateObject("PebblePit");
    pebbles.Node().SetPosition({13, 0, -11});
    pebbles.Node().SetLocalScale({9, 1, 6});
    parts.pebbles = &pebbles.AddComponent<GenerationZone>(GenerationZoneDef{.GenerationParent = &pebbleRocks,
                                                                            .SpawnIntervalSec = 3,
                                                                            .StartDelaySec = 1,
                                                                            .SyncId = "zone.pebbles."});

    // Left of the quarry, past the ledge: ore veins around a bare middle, one every 8 s up to 5.
    auto& veinRocks = scene.CreateObject("VeinPitRocks");
    auto& veins = scene.CreateObject("VeinPit");
    veins.Node().SetPosition({-18, 0, -12});
    veins.Node().SetLocalScale({8, 1, 7});
    auto& hole = scene.CreateObject("Hole", &veins);
    hole.Node().SetLocalScale({3, 1, 3});
    parts.veins = &veins.AddComponent<GenerationZoneTimer>(GenerationZoneDef{.GenerationParent = &veinRocks,
                                                                             .SpawnLimit = 5,
                                                                             .SpawnIntervalSec = 8,
                                                                             .StartDelaySec = 2,
                                                                             .ExcludeZone = &hole.Node(),
                                                                             .SyncId = "zone.veins."});
    return parts;
}

}  // namespace content
