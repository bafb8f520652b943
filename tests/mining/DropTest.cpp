/*
 * Checks a currency drop from its split into pieces to the credit in the wallet, with real objects
 * in a running scene. A drop spawns pieces that hop and lie for a while; a piece is collected by a
 * nearby character or by itself, then flies as an icon to the counter, where its share is
 * credited. The fixture records each balance change and each arrival event, and the tests advance
 * time frame by frame at a fixed step. The later tests cover the sounds and the reuse of kept
 * pieces and icons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "mining/CoinDigable.h"
#include "mining/Diggables.h"
#include "mining/DropAppliedAudio.h"
#include "mining/DropAudio.h"
#include "mining/DropCurrency.h"
#include "mining/DropPool.h"
#include "mining/DropToUI.h"
#include "mining/DropUICanvas.h"
#include "mining/MineObject.h"
#include "mining/SplittedCurrency.h"
#include "platform/app/Runtime.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/AllocationCounter.h"
#include "values/CurrencyScriptable.h"

namespace {

using namespace platform;

// The times below are counted in these steps: 60 frames make one second, so 240 frames are four.
constexpr float Step = 1.0f / 60.0f;
constexpr Vec2 ScreenSize{1280, 720};

// ---- splitting ----

TEST(SplittedCurrencyTest, PieceCountIsTheWholeFourthRoot) {
    // Above 0 but below 1 is one piece, so a small drop still pays; at most MaxPieces, however large.
    const struct {
        float amount;
        // The edges sit on fourth powers: 2559999 is one below 40^4 and must give 39, while
        // 2560000 gives 40. Negative and NaN amounts give no pieces, and infinity stops at the
        // cap.
        int pieces;
    } cases[] = {{0, 0},
                 {0.5f, 1},
                 {0.001f, 1},
                 {1, 1},
                 {15, 1},
                 {16, 2},
                 {80, 2},
                 {81, 3},
                 {100, 3},
                 {255, 3},
                 {256, 4},
                 {624, 4},
                 {625, 5},
                 {10000, 10},
                 {2559999, 39},
                 {2560000, 40},
                 {1e20f, 40},
                 {-16, 0},
                 {std::numeric_limits<float>::infinity(), 40},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(SplittedCurrency::PieceCount(c.amount), c.pieces) << c.amount;

    // The constructor derives the count from the amount: the fourth root of 100 is about 3.16, so
    // 3 pieces.
    SplittedCurrency entry(nullptr, 100, "piece");
    EXPECT_EQ(entry.SplitAmount, 3);
    // 624 is one below 5^4, so the count must go to 4 and not 5.
    entry.Amount = 624;
    entry.Setup();
    EXPECT_EQ(entry.SplitAmount, 4) << "Setup follows the amount the balance tables wrote";
}

// Every piece but the last carries the rounded share; the last takes what is left, so the pieces
// pay the whole drop and none carries less than nothing.
TEST(SplittedCurrencyTest, PiecesShareTheWholeAmountAndTheLastTakesTheRemainder) {
    const struct {
        float total;
        int pieces;
        // Halves round to the even neighbour: 45 / 2 = 22.5 gives 22, and 7 / 2 = 3.5 gives 4. For
        // 60 in 40 pieces the share is 1.5, but 39 pieces of 2 would pay 78, so each carries 1 and
        // the last 21. A single piece is the last one and keeps its fraction, as 2.5 does.
        float each, last;
    } cases[] = {{100, 3, 33, 34},   {45, 2, 22, 23},       {200, 3, 67, 66}, {5, 2, 2, 3},
                 {7, 2, 4, 3},       {9, 2, 4, 5},          {1, 1, 1, 1},     {2.5f, 1, 2, 2.5f},
                 {0.5f, 1, 0, 0.5f}, {67.5f, 2, 34, 33.5f}, {60, 40, 1, 21},  {50, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " / " << c.pieces);
        const float each = SplittedCurrency::PieceAmount(c.total, c.pieces);
        const float last = SplittedCurrency::LastPieceAmount(c.total, c.pieces);
        EXPECT_EQ(each, c.each);
        EXPECT_EQ(last, c.last);
        EXPECT_GE(last, 0);
        // With no pieces there is nobody to carry the amount, so the sum is checked only above 0.
        if (c.pieces > 0) {
            EXPECT_EQ(each * static_cast<float>(c.pieces - 1) + last, c.total);
        }
    }
}

// ---- pieces and icons in a real scene ----

class DropTest : public ::testing::Test {
protected:
    DropTest() {
        Log::SetQuiet(true);
        Screen::SetSize(ScreenSize);
        Canvas::SetScreenSize(ScreenSize);
        // A fixed seed makes the random draws, such as the pieces' delays, repeat from run to run.
        Random::InitState(7);
        RegisterTemplates();

        auto& cameraObject = S().CreateObject("Camera");
        cameraObject.SetTag(Camera::MainCameraTag);
        cameraObject.Node().SetPosition({0, 8, -12});
        cameraObject.Node().LookAt({0, 0, 0});
        cameraObject.AddComponent<Camera>();

        auto& canvasObject = S().CreateObject("Hud");
        auto& canvas = canvasObject.AddComponent<Canvas>();
        // The reference size and the screen have the same shape, so one canvas unit is 2/3 of a
        // pixel; the flight test relies on this.
        canvas.ReferenceResolution = {1920, 1080};
        auto& counter = S().CreateObject("Counter", &canvasObject);
        auto& counterRect = counter.AddComponent<RectTransform>();
        // Anchored to the top left corner, so the negative y offset moves the counter down into
        // the screen.
        counterRect.AnchorMin = counterRect.AnchorMax = {0, 1};
        counterRect.AnchoredPosition = {150, -100};
        counterRect.SizeDelta = {80, 80};
        auto& layer = S().CreateObject("Drops", &canvasObject);
        layer.AddComponent<RectTransform>().StretchToParent();
        dropCanvas = &layer.AddComponent<DropUICanvas>(DropUICanvasDef{&counter.Node()});

        character = &S().CreateObject("Character").Node();
        // Far from the origin where most drops burst, so the character collects nothing unless a
        // test moves it.
        character->SetPosition({40, 0, 40});

        coins = std::make_shared<CurrencyScriptable>();
        coins->Name = "Coins";
        // Records the running balance after a credit, not the share: shares of 33, 33 and 34
        // arriving in that order give 33, 66, 100.
        coins->Amount->OnValueChanged.Add([this](float v) { balances.push_back(v); });
        applied = DropToUI::OnDropApplied().Add([this] { ++pulses; });
        rt.RunFrames(1, Step);
    }
    // The event is reached through a static function and outlives the fixture, while the handler
    // captures this. Without the removal, the next test's arrivals would call into a destroyed
    // fixture.
    ~DropTest() override { DropToUI::OnDropApplied().Remove(applied); }

    static void RegisterTemplates() {
        // The builders capture nothing, so they can stay registered after the fixture is gone.
        Templates::Register("TestPiece", [](Scene& scene, SceneObject* parent) -> SceneObject& {
            SceneBatch batch(scene);
            auto& root = scene.CreateObject("Piece", parent);
            auto& model = scene.CreateObject("Model", &root);
            // The gravity curve rises from 0 to 1 at its middle and returns to 0, which makes one
            // hop. DropTemplate names the icon that the collected piece turns into.
            root.AddComponent<DropCoin>(
                DropCurrencyDef{.Model = &model.Node(),
                                .Gravity = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}),
                                .DropTemplate = "TestIcon"});
            return root;
        });
        Templates::Register("TestIcon", [](Scene& scene, SceneObject* parent) -> SceneObject& {
            SceneBatch batch(scene);
            auto& root = scene.CreateObject("Icon", parent);
            auto& rect = root.AddComponent<RectTransform>();
            rect.SizeDelta = {60, 60};
            // OffsetY is 0 at both ends, so the bow changes neither the start nor the landing
            // point; the constant scale keeps the size out of the measurements.
            root.AddComponent<DropToUI>(
                DropToUIDef{.OffsetY = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}),
                            .Scale = AnimationCurve::Constant(1)});
            return root;
        });
    }

    Scene& S() { return rt.GetEngine().ActiveScene(); }
    void Frames(int n) { rt.RunFrames(n, Step); }
    std::vector<DropCurrency*> Pieces() { return rt.GetEngine().FindComponents<DropCurrency>(); }
    std::vector<DropToUI*> Icons() { return rt.GetEngine().FindComponents<DropToUI>(); }
    int Drop(float amount, const Vec3& at = {0, 0, 0}) {
        // The entry lives only for this call, so the pieces must carry their own share. Its piece
        // count comes from the amount.
        return SplittedCurrency(coins, amount, "TestPiece").Drop(at, dropCanvas, character);
    }
    // The amounts the pieces in the scene carry, smallest first.
    std::vector<float> PieceAmounts() {
        std::vector<float> amounts;
        for (DropCurrency* p : Pieces()) amounts.push_back(p->GetCurrency().Amount);
        // Sorted because the order in which the scene lists the pieces is not part of what the
        // tests promise.
        std::sort(amounts.begin(), amounts.end());
        return amounts;
    }
    Vec2 ScreenCenter(const SceneObject& o) { return o.GetComponent<RectTransform>()->ScreenRect().Center(); }

    RuntimeDef Def() {
        RuntimeDef def;
        // The fixed step equals the frame step, so a frame normally advances both by the same
        // time.
        def.Engine.FixedDeltaTime = Step;
        return def;
    }

    // Initialised before the constructor's body, which already builds objects in its scene. Def
    // reads no member, so it can be called this early.
    Runtime rt{Def()};
    DropUICanvas* dropCanvas = nullptr;
    SceneNode* character = nullptr;
    std::shared_ptr<CurrencyScriptable> coins;
    std::vector<float> balances;
    int pulses = 0;
    HandlerKey applied;
};

TEST_F(DropTest, AHundredCoinsCreditAHundredInThreeStepsWithThreePulses) {
    ASSERT_EQ(Drop(100), 3);
    EXPECT_EQ(PieceAmounts(), (std::vector<float>{33, 33, 34}));
    Frames(120);  // every piece is collected by 3 s, every flight lasts 2/3 s
    Frames(120);
    ASSERT_EQ(balances.size(), 3u);
    // The drawn delays decide which piece lands first, so the test checks the number of credits
    // and the final balance, not the balances between.
    EXPECT_EQ(balances.back(), 100);
    EXPECT_EQ(pulses, 3);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_TRUE(Icons().empty());
}

// The whole way from a strike to the wallet: a rock that breaks bursts into real pieces, and a
// 100-coin drop in 3 pieces credits 100.
TEST_F(DropTest, ABrokenRockPaysItsDropIntoTheWallet) {
    content::DigableKind kind = *content::FindDigableKind("stone");
    // One hit of 5 then breaks the rock.
    kind.hp = 5;
    MineObject& mine = content::BuildDiggable(S(), kind, {0, 0, 0}, 0, [this](CoinDigableDef& def) {
        // Replaces the drops of the stone kind, so the wallet receives this entry's 100 coins and
        // nothing else.
        def.Drops = {std::make_shared<SplittedCurrency>(coins, 100, "TestPiece")};
    });
    Frames(1);
    mine.TakeDamage(5);
    // Checked without running a frame: the pieces must exist as soon as TakeDamage returns.
    ASSERT_EQ(Pieces().size(), 3u);
    Frames(240);
    ASSERT_EQ(balances.size(), 3u);
    EXPECT_EQ(balances.back(), 100);
    EXPECT_EQ(pulses, 3);
}

// However large the drop, one rock bursts into at most MaxPieces pieces that share its amount, and
// a drop under 1 is one piece that pays it.
TEST_F(DropTest, LargeDropsShareTheirAmountAmongFewPiecesAndSmallOnesStillPay) {
    const struct {
        float amount;
        int pieces;
    } cases[] = {
        {1e10f, SplittedCurrency::MaxPieces}, {Currency::MaxAmount, SplittedCurrency::MaxPieces}, {0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        coins->Amount->SetValue(0);
        // Cleared after the reset, because setting the value to 0 may itself reach the handler and
        // add an entry.
        balances.clear();
        ASSERT_EQ(Drop(c.amount), c.pieces);
        // Added in double so that the sum adds no noticeable rounding of its own to that of the
        // shares.
        double carried = 0;
        for (float a : PieceAmounts()) carried += a;
        // Exact up to the float's precision, which a balance of this size has.
        EXPECT_NEAR(carried, c.amount, c.amount * 1e-6);
        Frames(240);
        EXPECT_EQ(balances.size(), static_cast<std::size_t>(c.pieces));
        EXPECT_NEAR(coins->Amount->Value(), c.amount, c.amount * 1e-6);
    }
}

TEST_F(DropTest, APieceNobodyApproachesCollectsItselfAsSoonAsItHasSettled) {
    // 10000 is 10^4, so there are ten pieces and ten delays to compare.
    ASSERT_EQ(Drop(10000), 10);
    Frames(1);  // the pieces' first frame draws their delays
    // The pointers serve as keys only. A collected piece may be destroyed, so the loop compares
    // its address with the live ones and never reads through it.
    std::map<DropCurrency*, float> delays;
    for (DropCurrency* p : Pieces()) delays[p] = p->ApplyDelay();
    float spread = 0;
    for (auto& [p, d] : delays) spread = std::max(spread, d);
    EXPECT_GT(spread, 0.1f) << "delays are drawn, not fixed";

    for (int frame = 1; frame <= 200 && !delays.empty(); ++frame) {
        // The pieces had their first frame before the loop, so frame 1 stands for one step of
        // their time.
        const float time = static_cast<float>(frame) * Step;
        const auto live = Pieces();
        for (auto it = delays.begin(); it != delays.end();) {
            if (std::find(live.begin(), live.end(), it->first) != live.end()) {
                // The small margin absorbs the rounding in the time a piece adds up frame by
                // frame.
                EXPECT_LT(time, it->second + 1 + 1e-4f) << "still lying there after its hop and delay";
                ++it;
                continue;
            }
            EXPECT_GE(time, it->second + 1 - 1e-4f) << "collected before its hop was over";
            EXPECT_GE(time, 1.05f);
            // Together with the line above, this bounds the delays to about 0.05 to 0.3 s after
            // the one-second hop, with one frame of slack at the top.
            EXPECT_LT(time, 1.3f + Step);
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = delays.erase(it);
        }
        Frames(1);
    }
    EXPECT_TRUE(delays.empty());
}

TEST_F(DropTest, TheCharacterCollectsAPieceOnceItsFirstSecondIsOver) {
    ASSERT_EQ(Drop(1), 1);
    int frames = 0;
    while (!Pieces().empty() && frames < 120) {
        // The piece is still sliding, so the character is put beside it again before each frame
        // and stays within reach.
        character->SetPosition(Pieces().front()->Node().Position() + Vec3(1, 0, 0));
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62) << "collected when the first second is over";
    EXPECT_EQ(Icons().size(), 1u);
}

TEST_F(DropTest, ACharacterThatLeftBeforeTheFirstSecondIsOverCollectsNothing) {
    ASSERT_EQ(Drop(1), 1);
    DropCurrency* piece = Pieces().front();
    // For the first half second the character stands right on the piece, which must neither
    // collect it nor be remembered later.
    for (int i = 0; i < 30; ++i) {
        character->SetPosition(piece->Node().Position());
        Frames(1);
    }
    character->SetPosition({40, 0, 40});
    // The earliest self-collection is at about 1.05 s, or 63 frames, so at 61 frames only the
    // character could have collected the piece.
    Frames(31);  // 61 frames: past the first second, before the piece collects itself
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_TRUE(Icons().empty());
}

TEST_F(DropTest, BothWaysOfCollectingInOneFrameMakeOneIcon) {
    ASSERT_EQ(Drop(1), 1);
    Frames(1);
    DropCurrency* piece = Pieces().front();
    // The same float sums the piece makes: the next frame is the one it collects itself in.
    while (!(piece->ApplyTime() + Step >= piece->ApplyDelay() + DropCurrency::SelfCollectAfter)) Frames(1);
    ASSERT_TRUE(Icons().empty());
    // Makes the character's reach and the piece's own timer both true in the coming frame.
    character->SetPosition(piece->Node().Position());
    Frames(1);
    EXPECT_EQ(Icons().size(), 1u);
    // A flight lasts about 40 frames, so the first icon is still in the air and a second one would
    // show up in the count.
    Frames(5);
    EXPECT_EQ(Icons().size(), 1u);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(DropTest, TheIconStartsWhereThePieceWasSeenAndLandsOnTheCounter) {
    ASSERT_EQ(Drop(1, {2, 0, 3}), 1);
    Frames(61);  // the slide is over; the piece lies still until it collects itself
    ASSERT_EQ(Pieces().size(), 1u);
    // Read while the piece lies still, so it is also the point where the icon must appear.
    const Vec3 seenAt = Camera::Main()->WorldToScreenPoint(Pieces().front()->Node().Position());
    while (Icons().empty()) Frames(1);
    DropToUI* icon = Icons().front();
    const Vec2 start = ScreenCenter(icon->Object());
    EXPECT_NEAR(start.x, seenAt.x, 1.0f);
    EXPECT_NEAR(start.y, seenAt.y, 1.0f);

    const Vec2 counter = S().Find("Hud/Counter")->GetComponent<RectTransform>()->ScreenRect().Center();
    int flight = 0;
    Vec2 last = start;
    float bow = 0;
    while (!Icons().empty() && flight < 100) {
        last = ScreenCenter(Icons().front()->Object());
        const float along = std::clamp(Icons().front()->PositionTime(), 0.0f, 1.0f);
        // Height above the straight line from start to counter at the same progress. With a start
        // at y 300 and a counter at 650, the line is at 475 halfway, and an icon at 775 there has
        // a bow of 300.
        bow = std::max(bow, last.y - (start.y + (counter.y - start.y) * along));
        Frames(1);
        ++flight;
    }
    // 2/3 s is 40 frames; one more is expected, and the tolerance takes up rounding at either end.
    EXPECT_NEAR(flight, 41, 1) << "two thirds of a second";
    // The last position is read before the frame that removes the icon, so it may be a step short
    // of the counter.
    EXPECT_NEAR(last.x, counter.x, 0.05f * glm::length(counter - start));
    EXPECT_NEAR(last.y, counter.y, 0.05f * glm::length(counter - start));
    // 300..600 canvas units at the bow's top; the canvas is 1920 x 1080 on a 1280 x 720 screen.
    EXPECT_GT(bow, 300 * (2.0f / 3) * 0.9f);
    // 300 to 600 units are 200 to 400 pixels. The lower bound is looser because a frame need not
    // fall exactly on the top of the bow.
    EXPECT_LT(bow, 600 * (2.0f / 3) * 1.01f);
    EXPECT_EQ(balances, (std::vector<float>{1}));
}

TEST_F(DropTest, IconsThatVanishBeforeArrivingCreditNothing) {
    ASSERT_EQ(Drop(100), 3);
    while (!Pieces().empty()) Frames(1);  // every piece is an icon in flight now
    ASSERT_FALSE(Icons().empty());
    // The delays differ by at most about a quarter second and a flight takes 2/3 s, so no icon has
    // landed yet. The credit belongs to the arrival, so losing the canvas now must leave the
    // wallet untouched.
    S().Destroy(dropCanvas->Object());
    Frames(200);
    EXPECT_TRUE(balances.empty());
    EXPECT_EQ(pulses, 0);
}

TEST_F(DropTest, BrokenDropContentLosesNothingItCanKeep) {
    LogCapture log;
    EXPECT_EQ(SplittedCurrency(coins, 100, "NoSuchPiece").Drop({0, 0, 0}, dropCanvas, character), 0);
    EXPECT_TRUE(log.Contains("no piece template 'NoSuchPiece'"));
    // A piece without a canvas to fly on credits its share at once.
    ASSERT_EQ(SplittedCurrency(coins, 20, "TestPiece").Drop({0, 0, 0}, nullptr, character), 2);
    Frames(200);
    // 20 lies between 2^4 and 3^4, so two pieces carry 10 each and the balance goes to 10, then
    // 20.
    EXPECT_EQ(balances, (std::vector<float>{10, 20}));
    EXPECT_TRUE(log.Contains("credited at once"));
}

// ---- sounds ----

TEST_F(DropTest, APiecePlaysOneOfItsClipsAndTheWalletSoundsOnEveryArrival) {
    auto clip = [](const char* name) {
        return std::make_shared<const AudioClip>(
            AudioClipDef{name, 1000, 1, std::vector<std::int16_t>(200, 100)});
    };
    auto& pieceObject = S().CreateObject("Piece");
    pieceObject.Node().SetPosition({1, 0, 2});
    auto& source = pieceObject.AddComponent<AudioSource>();
    // Fully spatial, which is what the Positional check below depends on.
    source.SpatialBlend = 1;
    pieceObject.AddComponent<DropAudio>(
        DropAudioDef{.Source = &source, .Clips = {clip("clink"), clip("clank")}});

    auto& walletObject = S().CreateObject("Wallet");
    auto& walletSource = walletObject.AddComponent<AudioSource>();
    walletSource.Channel = AudioChannel::Interface;
    walletObject.AddComponent<DropAppliedAudio>(
        DropAppliedAudioDef{.Source = &walletSource, .Clip = clip("pulse")});

    Frames(3);
    ASSERT_EQ(rt.Audio().Played().size(), 1u) << "once, before the first frame";
    const auto& played = rt.Audio().Played()[0];
    EXPECT_TRUE(played.Clip->Name() == "clink" || played.Clip->Name() == "clank");
    EXPECT_TRUE(played.Positional);
    EXPECT_EQ(played.Position, Vec3(1, 0, 2));

    // Raised by hand with no frame in between: the wallet sound must play inside the event, giving
    // 1 + 2 = 3 sounds.
    DropToUI::OnDropApplied().Raise();
    DropToUI::OnDropApplied().Raise();
    ASSERT_EQ(rt.Audio().Played().size(), 3u);
    EXPECT_EQ(rt.Audio().Played()[2].Clip->Name(), "pulse");
    EXPECT_EQ(rt.Audio().Played()[2].Channel, AudioChannel::Interface);
    walletObject.SetActive(false);
    DropToUI::OnDropApplied().Raise();
    EXPECT_EQ(rt.Audio().Played().size(), 3u) << "a disabled wallet sound unsubscribed";

    // A kept piece woken for the next drop bursts out with a sound again.
    pieceObject.SetActive(false);
    Frames(2);
    // Moved before waking, since the new sound must come from the new place.
    pieceObject.Node().SetPosition({4, 0, 1});
    pieceObject.SetActive(true);
    Frames(2);
    ASSERT_EQ(rt.Audio().Played().size(), 4u);
    // The wallet object is still inactive, so the fourth sound can only be the piece's own.
    EXPECT_NE(rt.Audio().Played()[3].Clip->Name(), "pulse");
    EXPECT_EQ(rt.Audio().Played()[3].Position, Vec3(4, 0, 1));
}

}  // namespace

namespace {

// With the scene's pool, landed pieces and icons are kept and woken for the next drops, which
// behave as new ones; once warm, a drop from the break to the wallet makes no objects at all.
TEST_F(DropTest, PooledPiecesAndIconsServeTheNextDropsAsNewOnes) {
    auto& pool = dropCanvas->Object().AddComponent<DropPool>();
    // Room for all nine credits, so that recording a balance does not allocate inside the counted
    // frames.
    balances.reserve(16);
    // The first round makes the objects and the second already reuses them, which leaves the
    // buffers warm before counting begins.
    for (int warm = 0; warm < 2; ++warm) {
        ASSERT_EQ(Drop(100), 3);
        Frames(240);
    }
    ASSERT_EQ(balances.size(), 6u);
    ASSERT_EQ(balances.back(), 200);
    EXPECT_EQ(pool.Kept(), 6u) << "three pieces and three icons";
    const std::size_t objects = S().Objects().size();

    long allocations = 0;
    {
        tk_test::AllocationScope scope;
        Drop(100, {3, 0, 0});
        // Read inside the scope, before the checks below build vectors of their own that would be
        // counted too.
        allocations += scope.Count();
    }
    for (DropCurrency* p : Pieces()) {
        // A reused piece must start from zero; a leftover time or applied flag would have it
        // collected too early or not at all.
        EXPECT_EQ(p->ApplyTime(), 0);
        EXPECT_FALSE(p->IsApplied());
    }
    EXPECT_EQ(PieceAmounts(), (std::vector<float>{33, 33, 34}));
    for (int i = 0; i < 240; ++i) {
        // One scope for each frame, covering the hop, the collection, the flight and the credit
        // over four seconds.
        tk_test::AllocationScope scope;
        Frames(1);
        allocations += scope.Count();
    }
    EXPECT_EQ(allocations, 0) << "a warm drop allocates nothing";
    ASSERT_EQ(balances.size(), 9u);
    EXPECT_EQ(balances.back(), 300);
    EXPECT_EQ(pulses, 9);
    EXPECT_EQ(S().Objects().size(), objects) << "no object made or removed";
    // The three pieces and three icons are back in the pool, ready for another drop.
    EXPECT_EQ(pool.Kept(), 6u);
}

}  // namespace
