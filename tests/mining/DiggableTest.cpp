// Hits, breaks, drops and the health displays of diggables built by the game's content.
#include <limits>
#include <memory>

#include "MiningFixture.h"
#include "mining/ISpawner.h"
#include "mining/ParticleEffect.h"
#include "mining/ParticleEffectPool.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/AllocationCounter.h"
#include "values/FloatVariable.h"

using namespace mining_test;

namespace {
class DiggableTest : public MiningFixture {};

// The handlers capture this, so a Counts must stay alive and in place for as long as the watched
// diggable can raise its events.
struct Counts {
    int destroyed = 0, generated = 0, damage = 0;
    void Watch(MineObject& mine) {
        mine.OnDestroy.Add([this] { ++destroyed; });
        mine.OnGeneratedDestroy().Add([this](IGenerationObject&) { ++generated; });
        mine.OnDamageTaken.Add([this](int) { ++damage; });
    }
};

struct SpawnProbe : ISpawner {
    void Spawn() override { ++spawned; }
    int spawned = 0;
};
}  // namespace

TEST_F(DiggableTest, AHitEqualToTheRemainingHealthBreaksOnceAndShowsNothingForThatHit) {
    Dependencies();
    MineObject& mine = Rock(10, 20, 2);
    Frames(2);
    Counts counts;
    counts.Watch(mine);
    CoinDigable& digable = Coins(mine);
    DigableUI* bar = digable.GetDigableUI();
    DigableCircle* circle = digable.GetDigableCircle();
    ASSERT_FALSE(bar->Object().ActiveSelf()) << "the bar is hidden until a hit";

    // Exactly the remaining health, the boundary case: reaching zero already breaks, and damage
    // need not go past it.
    mine.TakeDamage(10);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(counts.generated, 1);
    EXPECT_FALSE(bar->Object().ActiveSelf()) << "the breaking hit shows no bar";
    EXPECT_FALSE(circle->Object().ActiveSelf()) << "nor the circle";
    // The reference is still valid because the broken diggable leaves the scene only at the end of
    // the frame, and no frame has run yet.
    mine.TakeDamage(10);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(counts.damage, 1) << "a broken diggable ignores further damage";
    EXPECT_EQ(Pieces(), 2);
    Frames(1);
    EXPECT_EQ(Scene().Find("Digable:stone"), nullptr) << "removed at the end of the frame";
}

TEST_F(DiggableTest, TwoHitsInOneFrameThatBothReachZeroGiveOneBreakAndOneDrop) {
    Dependencies();
    MineObject& mine = Rock(10, 100, 3);
    Frames(2);
    Counts counts;
    counts.Watch(mine);
    // 8 of 10 leaves 2, the first 12 breaks the rock and the second 12 meets one already broken.
    // Three pieces, not six, show that the drop was paid once.
    mine.TakeDamage(8);
    mine.TakeDamage(12);
    mine.TakeDamage(12);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_EQ(counts.generated, 1);
    EXPECT_EQ(Pieces(), 3);
}

TEST_F(DiggableTest, LuckMultipliesTheWholeDropOnlyWhenTheDrawFallsUnderTheChance) {
    Dependencies();
    struct Case {
        float chance;
        float piece;  // amount each of the 3 pieces of a 100 drop carries
    };
    // The amounts show that luck multiplies before the split: 100 / 3 rounds to 33, while 200 / 3
    // rounds to 67. Doubling the rounded pieces would give 66.
    for (const Case& c : {Case{0, 33}, Case{1, 67}}) {
        for (int i = 0; i < 20; ++i) {
            MineObject& mine = Rock(1, 100, 3, {static_cast<float>(i) * 3, 0, 0}, [&](CoinDigableDef& def) {
                def.LuckChance = std::make_shared<FloatVariable>(c.chance);
                def.LuckMultiplier = std::make_shared<FloatVariable>(2);
            });
            Frames(1);
            mine.TakeDamage(5);
            // A draw of exactly 1 is not under a chance of 1; it is the one way to miss it.
            if (c.chance == 1 && Drop(mine).Amount == 33) continue;
            EXPECT_EQ(Drop(mine).Amount, c.piece) << "chance " << c.chance;
            Frames(1);
        }
    }
}

// The piece count follows the drop's own amount: a lucky 15-coin drop times 100 is still one
// piece, which carries all 1500.
TEST_F(DiggableTest, ThePieceCountIsTakenBeforeLuck) {
    Dependencies();
    MineObject& mine = Rock(1, 0, 0, {0, 0, 0}, [](CoinDigableDef& def) {
        // Replaces the drop that Rock() was given, so its zero amount and count play no part.
        def.Drops = {std::make_shared<SplittedCurrency>(nullptr, 15, "DropCoin")};
        def.LuckChance = std::make_shared<FloatVariable>(1);
        def.LuckMultiplier = std::make_shared<FloatVariable>(100);
    });
    Frames(1);
    // The count is already fixed at 1 before the hit, taken from the plain 15 coins.
    ASSERT_EQ(Drop(mine).SplitAmount, 1);
    mine.TakeDamage(5);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Drop(mine).Amount, 1500);
}

// One draw decides the whole drop: the entries of one rock are lucky together or not at all.
TEST_F(DiggableTest, OneLuckDrawPerDropNotPerEntry) {
    Dependencies();
    // A fixed seed repeats the same draws in each run, so whether both outcomes turn up below does
    // not vary between runs.
    platform::Random::InitState(11);
    int lucky = 0, plain = 0;
    for (int i = 0; i < 40; ++i) {
        MineObject& mine = Rock(1, 0, 0, {static_cast<float>(i) * 3, 0, 0}, [](CoinDigableDef& def) {
            // Different amounts tell the two entries apart: a lucky rock gives 20 and 24, a plain
            // one 10 and 12.
            def.Drops = {std::make_shared<SplittedCurrency>(nullptr, 10, "DropCoin"),
                         std::make_shared<SplittedCurrency>(nullptr, 12, "DropCoin")};
            def.LuckChance = std::make_shared<FloatVariable>(0.5f);
            def.LuckMultiplier = std::make_shared<FloatVariable>(2);
        });
        Frames(1);
        mine.TakeDamage(5);
        const bool first = Drop(mine, 0).Amount == 20, second = Drop(mine, 1).Amount == 24;
        EXPECT_EQ(first, second) << "rock " << i;
        (first ? lucky : plain) += 1;
        Frames(1);
    }
    // Both outcomes must occur, otherwise the equal pairs above would prove nothing about a shared
    // draw.
    EXPECT_GT(lucky, 0);
    EXPECT_GT(plain, 0);
}

// A luck factor outside its range (or no number) pays a lucky drop 1x and says so once per rock.
TEST_F(DiggableTest, ALuckMultiplierOutOfRangePaysOnce) {
    Dependencies();
    const float factors[] = {std::numeric_limits<float>::quiet_NaN(), -2, CoinDigable::MaxLuckMultiplier * 10,
                             std::numeric_limits<float>::infinity()};
    float x = 0;
    for (float factor : factors) {
        SCOPED_TRACE(factor);
        // A new capture for each factor, so the count below covers the messages of this rock
        // alone.
        platform::LogCapture log;
        auto multiplier = std::make_shared<FloatVariable>(factor);
        MineObject& mine = Rock(1, 0, 0, {x += 3, 0, 0}, [&](CoinDigableDef& def) {
            def.Drops = {std::make_shared<SplittedCurrency>(nullptr, 10, "DropCoin")};
            def.LuckChance = std::make_shared<FloatVariable>(1);
            def.LuckMultiplier = multiplier;
        });
        Frames(1);
        mine.TakeDamage(5);
        // The chance of 1 makes the drop lucky, yet the refused factor leaves the plain 10 coins
        // instead of losing or inflating them.
        EXPECT_EQ(Drop(mine).Amount, 10);
        std::size_t lines = 0;
        for (const auto& line : log.Lines())
            if (line.Text.find("luck multiplier") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1u);
        Frames(1);
    }
}

TEST_F(DiggableTest, AnEntryOfNoPiecesCreatesNothingAndCreditsNothing) {
    Dependencies();
    // Half a unit in zero pieces: the split must cope with a count of 0 and leave nothing behind.
    MineObject& mine = Rock(1, 0.5f, 0);
    Frames(1);
    mine.TakeDamage(1);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_EQ(Drop(mine).Amount, 0);
}

TEST_F(DiggableTest, TheSpawnerRunsOnceOnTheBreakWhenConfigured) {
    Dependencies();
    SpawnProbe spawner;
    MineObject& with = Rock(1, 10, 1, {0, 0, 0});
    // The diggable gets a pointer to a local object, which therefore has to outlive the break.
    Coins(with).SetSpawner(&spawner);
    MineObject& without = Rock(1, 10, 1, {4, 0, 0});
    Frames(1);
    with.TakeDamage(3);
    without.TakeDamage(3);
    EXPECT_EQ(spawner.spawned, 1);
}

TEST_F(DiggableTest, AHitShowsTheBarTheCircleAndAnEffectThatCloseAfterTheLastHit) {
    Dependencies();
    MineObject& mine = Rock(100);
    Frames(2);
    CoinDigable& digable = Coins(mine);
    DigableUI& bar = *digable.GetDigableUI();
    DigableCircle& circle = *digable.GetDigableCircle();
    EXPECT_EQ(digable.MaxHp(), 100);

    mine.TakeDamage(63);
    EXPECT_TRUE(bar.Object().ActiveSelf());
    // The main fill jumps to 37 / 100 with the hit itself, before any frame; only the fill behind
    // it is animated.
    EXPECT_FLOAT_EQ(bar.Value(), 0.37f);
    EXPECT_FLOAT_EQ(bar.GetHealthFill()->FillAmount, 0.37f);
    // The renderer draws its nine-sliced sprites whole whatever the fill; the fills are plain.
    EXPECT_LT(bar.GetHealthFill()->Sprite, 0);
    EXPECT_LT(bar.GetHealthSubFill()->Sprite, 0);
    EXPECT_EQ(bar.GetDamageText()->Text(), "37/100");
    EXPECT_TRUE(circle.Object().ActiveSelf());
    EXPECT_FALSE(circle.IsClosed());
    // Counts the pool's active effects: one hit must start exactly one of them.
    int playing = 0;
    for (ParticleEffect* e : digable.GetDigEffectPool()->Effects())
        playing += e->Object().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(playing, 1);

    Seconds(1.2f);
    EXPECT_NEAR(bar.GetHealthSubFill()->FillAmount, 0.37f, 1e-3) << "the trailing fill catches up in 1 s";
    EXPECT_NEAR(bar.GetCanvasGroup()->Alpha, 1, 1e-3);
    EXPECT_GT(circle.CurrentColor().A, 0.95f);
    // 3.7 s after the hit, so the circle's time is over and the bar's 5 s are not; the next 2 s
    // make it 5.7 and pass those too.
    Seconds(2.5f);
    EXPECT_FALSE(circle.Object().ActiveSelf()) << "the circle hides a little after 3 s";
    EXPECT_TRUE(bar.Object().ActiveSelf());
    Seconds(2.0f);
    EXPECT_FALSE(bar.Object().ActiveSelf()) << "the bar closes 5 s after the last hit";
}

TEST_F(DiggableTest, HealthTextRoundsHalvesToEven) {
    Dependencies();
    // 100.5 - 1 = 99.5 rounds up to the even 100, and the maximum of 100.5 rounds down to the even
    // 100. Rounding halves up would show 100/101.
    MineObject& mine = Rock(100.5f);
    Frames(2);
    mine.TakeDamage(1);
    EXPECT_EQ(Coins(mine).GetDigableUI()->GetDamageText()->Text(), "100/100");
}

TEST_F(DiggableTest, TheBreakDetachesItsBurstWhichPlaysAndGoesAway) {
    Dependencies();
    MineObject& mine = Rock(5);
    Frames(2);
    // Fetched before the hit, because the diggable that hands it out is removed with the next
    // frame.
    ParticleEffect* burst = Coins(mine).GetDestroyParticle();
    mine.TakeDamage(5);
    EXPECT_TRUE(burst->Object().ActiveSelf());
    // Without a parent the burst is not taken down along with the diggable's own objects.
    EXPECT_EQ(burst->Node().Parent(), nullptr);
    Frames(1);
    EXPECT_TRUE(burst->Playing()) << "it outlives the diggable";
    Seconds(3.2f);
    // Searches by name instead of using the burst pointer, which must not be read once the object
    // has been destroyed.
    for (const auto& o : Scene().Objects()) EXPECT_NE(o->Name(), "Burst") << "gone once played";
}

TEST_F(DiggableTest, CirclesLiveUnderTheSharedContainer) {
    LocationDependencies& deps = Dependencies();
    MineObject& mine = Rock(5);
    Frames(2);
    EXPECT_EQ(Coins(mine).GetDigableCircle()->Node().Parent(), deps.DigableCircles());
}

// Pets dig every half second: once each of the pool's bursts has played, a hit with its bar,
// circle, burst and punch, and the frames that animate them, allocate nothing.
TEST_F(DiggableTest, WarmHitsAndTheirDisplaysAllocateNothing) {
    Dependencies();
    // Health large enough that none of the hits breaks the rock, which would bring in the drop and
    // the removal.
    MineObject& mine = Rock(1e6f);
    Frames(2);
    // Warm-up outside the count: these six hits let the pool's effects and the displays make their
    // one-time allocations.
    for (int i = 0; i < 6; ++i) {
        mine.TakeDamage(1);
        Frames(20);
    }
    long allocations = 0;
    for (int i = 0; i < 6; ++i) {
        // Each pass counts the hit and the 20 frames after it together, so an allocation made
        // later by an animation shows up as well.
        tk_test::AllocationScope scope;
        mine.TakeDamage(1);
        Frames(20);
        allocations += scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    // and the bar still closes after the last hit
    Seconds(6);
    EXPECT_FALSE(Coins(mine).GetDigableUI()->Object().ActiveSelf());
}
