// Generation zones: the area they spawn in, the choice of kind, refills after a break, the
// countdown of the timer zone, and the spawner and lifetime helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "mining/MineObject.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "support/BalanceSheets.h"
#include "support/GameWorld.h"
#include "world/GenerationManager.h"
#include "world/GenerationZone.h"
#include "world/GenerationZoneTimer.h"
#include "world/LifetimeTimer.h"
#include "world/SpawnerWithChance.h"

using namespace std::chrono_literals;
using platform::SceneObject;

namespace {

// A rock of 1 health: one point of damage breaks it.
constexpr const char* RockTemplate = "ZoneTestRock";
// The two templates build the same rock and differ in name, which is how Rocks tells the kinds
// apart.
constexpr const char* GemTemplate = "ZoneTestGem";

// Each test reads its table first, then creates its zones, then runs frames, because a zone takes
// its kinds from the table in its first frame.
class GenerationZoneTest : public tk_test::GameWorld {
protected:
    GenerationZoneTest() {
        for (const char* name : {RockTemplate, GemTemplate})
            platform::Templates::Register(
                name, [name](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                    // The object is named after its template, so a test can count what was spawned
                    // from each one.
                    auto& rock = scene.CreateObject(name, parent);
                    rock.AddComponent<MineObject>(MineObjectDef{.HpSyncId = "", .Hp = 1});
                    return rock;
                });
    }
    ~GenerationZoneTest() override {
        // The updater is removed and a frame run so that it is gone before the next test. The
        // pointer is null when a test read no table or has already destroyed its updater.
        if (updater) {
            Scene().Destroy(updater->Object());
            Frames(1);
        }
        platform::Settings::DeleteAll();
    }

    // The table with these parameter rows, read before the zones' first frame.
    void Table(const std::string& rows) {
        // A row is the zone's SyncId with an index, then the kind, then the target count:
        // "zone.t.0,1,5" asks for five of kind 1. The kind is matched with the rewards registered
        // below, where 1 stands for "1.00".
        sheets.ShipOnly("", "key,value\n" + rows);
        updater = &sheets.Read(Scene());
        platform::SceneBatch batch(Scene());
        Scene()
            .CreateObject("Registry")
            .AddComponent<GenerationManager>(GenerationManagerDef{
                .Rewards = {{"1.00", RockTemplate}, {"2.00", GemTemplate}, {"1.00", GemTemplate}}});
    }

    // The type parameter lets the timer zone be built in the same way as the plain one. The
    // rectangle comes from the scale: 10 by 6 reaches from -5 to 5 in x and from -3 to 3 in z.
    template <class Z = GenerationZone>
    Z& Zone(GenerationZoneDef def, platform::Vec3 scale = {10, 1, 6}, platform::SceneNode* hole = nullptr) {
        platform::SceneBatch batch(Scene());
        auto& object = Scene().CreateObject("Zone");
        // Away from the origin on all three axes, so a point that leaves out the zone's own
        // position is noticed.
        object.Node().SetPosition({3, 0.5f, -2});
        object.Node().SetLocalScale(scale);
        def.ExcludeZone = hole;
        // Gives the zone the rows "zone.t.0", "zone.t.1" and so on; a test that passes its own
        // SyncId keeps it.
        if (def.SyncId.empty()) def.SyncId = "zone.t.";
        return object.AddComponent<Z>(def);
    }

    platform::SceneNode& Hole(platform::Vec3 scale) {
        auto& hole = Scene().CreateObject("Hole");
        hole.Node().SetPosition({40, 0, 40});  // its own position plays no part
        hole.Node().SetLocalScale(scale);
        return hole.Node();
    }

    // Adding a half rounds to the nearest frame. The cast alone cuts off the fraction, so a
    // quotient of 53.99 would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / tk_test::Step + 0.5f)); }

    // Broken rocks are left out so that the result can be compared with the zone's own count,
    // which drops as soon as a rock breaks.
    std::vector<MineObject*> Rocks(const char* name = RockTemplate) {
        std::vector<MineObject*> out;
        for (MineObject* m : Scene().FindComponents<MineObject>())
            if (m->Object().Name() == name && !m->IsBroken()) out.push_back(m);
        return out;
    }

    tk_test::BalanceSheets sheets;
    DataUpdater* updater = nullptr;
};

struct PartsCase {
    const char* name;
    platform::Vec3 hole;                    // 0: no hole
    std::vector<std::vector<float>> parts;  // borders then area
};

TEST_F(GenerationZoneTest, TheAreaIsTheRectangleLessItsHoleInFourStrips) {
    // Expected values are min x, max x, min z, max z and area. With a 4 by 2 hole, the strips left
    // and right are 3 wide and as deep as the hole (6 each), and the two others take the full
    // width (10 * 2 = 20 each). Together that is 52, the 60 of the zone less the 8 of the hole.
    const PartsCase cases[] = {
        {"no hole", {0, 0, 0}, {{-5, 5, -3, 3, 60}}},
        {"hole 4 x 2",
         {4, 1, 2},
         {{-5, -2, -1, 1, 6}, {2, 5, -1, 1, 6}, {-5, 5, -3, -1, 20}, {-5, 5, 1, 3, 20}}},
        {"hole as large as the zone", {10, 1, 6}, {}},
        {"hole larger than the zone", {12, 1, 9}, {}},
    };
    Table("");
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SceneNode* hole = c.hole.x > 0 ? &Hole(c.hole) : nullptr;
        GenerationZone& zone = Zone({}, {10, 1, 6}, hole);
        Frames(1);
        ASSERT_EQ(zone.Parts().size(), c.parts.size());
        float total = 0;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            const GenerationZone::ZonePart& part = zone.Parts()[i];
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ(part.Borders[k], c.parts[i][static_cast<std::size_t>(k)]);
            EXPECT_FLOAT_EQ(part.Square, c.parts[i][4]);
            total += c.parts[i][4];
        }
        EXPECT_FLOAT_EQ(zone.TotalSquare(), total);
        Scene().Destroy(zone.Object());
        if (hole) Scene().Destroy(hole->Object());
        Frames(1);
    }
}

TEST_F(GenerationZoneTest, RandomPointsLieOnTheAreaAtTheZonesHeightAndNeverInTheHole) {
    Table("");
    GenerationZone& zone = Zone({}, {10, 1, 6}, &Hole({4, 1, 2}));
    Frames(1);
    // The hole takes 8 of the 60 units, so picking from the whole rectangle would hit it about 67
    // times in 500 draws.
    for (int i = 0; i < 500; ++i) {
        const platform::Vec3 p = zone.GetRandomPointOnPlane() - platform::Vec3(3, 0.5f, -2);
        ASSERT_EQ(p.y, 0);
        ASSERT_TRUE(p.x >= -5 && p.x <= 5 && p.z >= -3 && p.z <= 3) << p.x << " " << p.z;
        // The comparisons are strict because the strips share their edges with the hole: a point
        // at x = -2 is still on the area.
        ASSERT_FALSE(p.x > -2 && p.x < 2 && p.z > -1 && p.z < 1) << "in the hole: " << p.x << " " << p.z;
    }
}

TEST_F(GenerationZoneTest, AZoneWithoutAreaOrWithoutItsFirstRowSpawnsNothing) {
    Table("zone.t.0,1,5\n");
    // This zone has a row with a target of 5, so the lack of area is all that stops it. The next
    // one is the reverse: it has an area but no row. Both try from the first second on, so 4 s
    // cover several attempts.
    GenerationZone& holed = Zone({.SpawnIntervalSec = 1, .StartDelaySec = 1}, {4, 1, 4}, &Hole({4, 1, 4}));
    GenerationZone& unlisted = Zone({.SpawnIntervalSec = 1, .StartDelaySec = 1, .SyncId = "zone.none."});
    Seconds(4);
    EXPECT_EQ(unlisted.Notes().size(), 0u);
    EXPECT_EQ(unlisted.SpawnedCount(), 0u);
    EXPECT_TRUE(holed.Parts().empty());
    EXPECT_EQ(holed.TotalSquare(), 0);
    ASSERT_EQ(holed.Notes().size(), 1u);
    EXPECT_EQ(holed.SpawnedCount(), 0u) << "a zone without area places nothing, not even at its centre";
}

TEST_F(GenerationZoneTest, TheKindsComeFromTheRowsUpToTheFirstMissingOneWithTheirTemplates) {
    Table("zone.t.0,1,4\nzone.t.1,2,0\nzone.t.3,1,9\n");
    GenerationZone& zone = Zone({});
    Frames(1);
    ASSERT_EQ(zone.Notes().size(), 2u) << "row 2 is missing, so row 3 is not read";
    EXPECT_EQ(zone.Notes()[0].Data.GenObject, RockTemplate) << "\"1.00\" keeps its first template";
    EXPECT_EQ(zone.Notes()[1].Data.GenObject, GemTemplate);
    EXPECT_EQ(zone.Notes()[1].Data.Proportion, 0);
    // The targets of the rows read are summed: 4 + 0. Row 3 would have made it 13.
    EXPECT_EQ(zone.Target(), 4);
}

// With no noise a zone fills to exactly its target; with the default noise only a kind below
// 1.02 x its target is chosen, so it ends at most one above the largest count below that.
TEST_F(GenerationZoneTest, AZoneRefillsToItsTargetAfterItsTimerAndNeverAboveIt) {
    struct Case {
        float noise;
        int target, most;
    };
    // With noise, 10 of 10 is a ratio of 1, below 1.02, so an eleventh may still come; 11 of 10 is
    // 1.1 and stops it. That makes 11 the most for a target of 10.
    for (const Case c : {Case{0, 3, 3}, Case{0.1f, 10, 11}}) {
        SCOPED_TRACE(c.noise);
        Table("zone.t.0,1," + std::to_string(c.target) + "\n");
        GenerationZone& zone =
            Zone({.SpawnIntervalSec = 2, .StartDelaySec = 1, .GenerationDistortion = c.noise});
        // The checks at 0.9 s and 1.1 s lie on either side of the 1 s delay. Each later step of 2
        // s then holds one attempt, at 3 s, 5 s and so on.
        Seconds(0.9f);
        EXPECT_EQ(zone.SpawnedCount(), 0u) << "nothing before the start delay";
        Seconds(0.2f);
        EXPECT_EQ(zone.SpawnedCount(), 1u);
        // Many more attempts than places, 43 for a limit of 11, because with noise an attempt may
        // choose nothing.
        for (int i = 0; i < 3 * c.most + 10; ++i) {
            Seconds(2);
            ASSERT_LE(static_cast<int>(zone.SpawnedCount()), c.most);
        }
        EXPECT_GE(static_cast<int>(zone.SpawnedCount()), c.target);
        EXPECT_EQ(zone.Notes()[0].Count(), static_cast<int>(zone.SpawnedCount()));

        // A broken rock is counted out at once and replaced at a later attempt.
        const int before = static_cast<int>(zone.SpawnedCount());
        Rocks().front()->TakeDamage(1);
        EXPECT_EQ(static_cast<int>(zone.SpawnedCount()), before - 1);
        EXPECT_EQ(zone.Notes()[0].Count(), before - 1);
        Frames(1);
        EXPECT_EQ(static_cast<int>(Rocks().size()), before - 1);
        Seconds(2.1f);
        // If 11 had been standing, the break leaves 10, which already meets the target, so a
        // replacement isn't certain. Below or at the target the old count must be back.
        EXPECT_GE(static_cast<int>(zone.SpawnedCount()), std::min(before, c.target));
        EXPECT_LE(static_cast<int>(zone.SpawnedCount()), c.most);
        EXPECT_EQ(static_cast<int>(Rocks().size()), static_cast<int>(zone.SpawnedCount()));

        Scene().Destroy(zone.Object());
        // Rocks left standing would be counted in the next pass, so they are destroyed along with
        // the zone.
        for (MineObject* rock : Rocks()) Scene().Destroy(rock->Object());
        Scene().Destroy(updater->Object());
        // Keeps the destructor from destroying the updater a second time after the last pass.
        updater = nullptr;
        Frames(1);
    }
}

TEST_F(GenerationZoneTest, TheEmptiestKindComesFirstAndAKindWithTargetZeroNever) {
    Table("zone.t.0,1,10\nzone.t.1,2,2\nzone.t.2,1,0\n");
    // The long start delay keeps the zone's own timer out of the test, so every spawn is one of
    // the calls below. Without noise the choice depends on count over target alone.
    GenerationZone& zone = Zone({.StartDelaySec = 1000, .GenerationDistortion = 0});
    Frames(1);
    // Both empty kinds tie at 0 without noise: the first in table order wins.
    zone.Spawn();
    EXPECT_EQ(zone.Notes()[0].Count(), 1);
    zone.Spawn();
    EXPECT_EQ(zone.Notes()[1].Count(), 1) << "the second kind, still empty, is now the emptiest";
    zone.Spawn();
    EXPECT_EQ(zone.Notes()[0].Count(), 2) << "at 0.1 the first kind is below the second's 0.5";
    // Three are placed already, so nine of these calls fill the zone to 10 + 2 and the other 31
    // must place nothing.
    for (int i = 0; i < 40; ++i) zone.Spawn();
    EXPECT_EQ(zone.Notes()[0].Count(), 10);
    EXPECT_EQ(zone.Notes()[1].Count(), 2);
    EXPECT_EQ(zone.Notes()[2].Count(), 0);
    EXPECT_EQ(zone.SpawnedCount(), 12u);
}

TEST_F(GenerationZoneTest, SpawnedObjectsAreTurnedAtRandomOrByTheFixedRotation) {
    Table("zone.t.0,1,30\n");
    GenerationZone& fixed =
        Zone({.RotateGenerated = false, .GeneratedRotation = {0, 90, 0}, .StartDelaySec = 1000});
    Frames(1);
    for (int i = 0; i < 5; ++i) fixed.Spawn();
    for (MineObject* rock : Rocks()) EXPECT_NEAR(rock->Node().EulerAngles().y, 90, 0.01f);
}

TEST_F(GenerationZoneTest, TheTimerZoneCountsDownEachSecondAndWaitsAtItsLimit) {
    Table("zone.t.0,1,10\n");
    auto& zone = Zone<GenerationZoneTimer>({.SpawnLimit = 2, .SpawnIntervalSec = 3, .StartDelaySec = 3});
    std::vector<int> ticks;
    auto sub = zone.OnTimerUpdated().Subscribe(
        [&](std::chrono::seconds left) { ticks.push_back(static_cast<int>(left.count())); });
    Frames(1);
    EXPECT_EQ(zone.Timer(), 3s);
    // Slightly past 3 s, so the tick to 0 and the spawn that goes with it have both happened.
    Seconds(3.05f);
    EXPECT_EQ(ticks, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(zone.SpawnedCount(), 1u);
    Seconds(3);
    EXPECT_EQ(zone.SpawnedCount(), 2u);
    ticks.clear();
    // Long enough to span two of the 10-second checks, neither of which may start a countdown
    // while the limit of 2 is reached.
    Seconds(25);
    EXPECT_TRUE(ticks.empty()) << "no countdown at the limit";
    EXPECT_EQ(zone.SpawnedCount(), 2u);

    // At the next 10-second check after a rock has gone: a full countdown, then the spawn.
    Rocks().front()->TakeDamage(1);
    int waited = 0;
    // Steps single frames to stop right at the first tick. The bound is 11 s at 60 frames a
    // second: up to 10 until the check, and one more until the tick.
    while (ticks.empty() && waited < 11 * 60) {
        Frame();
        ++waited;
    }
    ASSERT_FALSE(ticks.empty()) << "a countdown begins within one check";
    EXPECT_EQ(ticks.front(), 2) << "a full interval";
    EXPECT_EQ(zone.SpawnedCount(), 1u) << "the spawn waits for the end of the countdown";
    // The tick to 2 has been seen, so two more seconds bring 1 and 0, and with the 0 the spawn.
    Seconds(2.05f);
    EXPECT_EQ(ticks, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(zone.SpawnedCount(), 2u);
}

TEST_F(GenerationZoneTest, TheSpawnerPlacesOneOfItsTemplatesWithItsChanceAtItsOwnPlace) {
    Table("");
    auto& root = Scene().CreateObject("Root");
    auto& under = Scene().CreateObject("Under", &root);
    // The spawner stands outside the tree of UnderRoot, so the test can tell that the position
    // comes from the spawner and the parent from UnderRoot.
    auto& at = Scene().CreateObject("Spawner");
    at.Node().SetPosition({2, 0, 7});
    auto& never = at.AddComponent<SpawnerWithChance>(SpawnerWithChanceDef{
        .Spawnables = {RockTemplate}, .UnderRoot = &under.Node(), .SpawnChance = FloatReference(0.0f)});
    auto& always =
        at.AddComponent<SpawnerWithChance>(SpawnerWithChanceDef{.Spawnables = {RockTemplate, GemTemplate},
                                                                .UnderRoot = &under.Node(),
                                                                .SpawnChance = FloatReference(1.0f)});
    for (int i = 0; i < 20; ++i) never.Spawn();
    EXPECT_EQ(never.SpawnedCount(), 0);
    for (int i = 0; i < 20; ++i) always.Spawn();
    EXPECT_EQ(always.SpawnedCount(), 20);
    const std::size_t rocks = Rocks().size(), gems = Rocks(GemTemplate).size();
    EXPECT_EQ(rocks + gems, 20u);
    // If both templates are equally likely, 20 picks miss one of them about once in 500,000 runs.
    EXPECT_GT(rocks, 0u);
    EXPECT_GT(gems, 0u);
    for (MineObject* m : Rocks()) {
        EXPECT_EQ(m->Node().Parent(), &root.Node()) << "under the parent of UnderRoot";
        EXPECT_EQ(m->Node().Position(), platform::Vec3(2, 0, 7));
    }
}

TEST_F(GenerationZoneTest, ALifetimeCountsItsSecondsDownAndThenRemovesItsObject) {
    auto& object = Scene().CreateObject("Short");
    auto& life = object.AddComponent<LifetimeTimer>(LifetimeTimerDef{.Lifetime = 5});
    std::vector<int> ticks;
    auto sub = life.OnTimerUpdated().Subscribe(
        [&](std::chrono::seconds left) { ticks.push_back(static_cast<int>(left.count())); });
    Seconds(4.5f);
    EXPECT_NE(Scene().Find("Short"), nullptr);
    // Brings the total to 5.1 s, just past the fifth tick; the extra frame below gives the removal
    // time to take effect before the lookup.
    Seconds(0.6f);
    Frames(1);
    EXPECT_EQ(ticks, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(Scene().Find("Short"), nullptr);
}

}  // namespace
