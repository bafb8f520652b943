// Strikes that find the rock: the target in a cone in front, the swing at nothing, a held
// strike that keeps swinging and a press during a swing that starts one more.
#include <cmath>
#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "character/RaycastInteractionTarget.h"
#include "platform/audio/AudioSystem.h"
#include "skins/CharacterSkin.h"
#include "support/ParamNames.h"

namespace character_test {
namespace {

using platform::Vec3;
using platform::Math::Deg2Rad;

// Miner() wires the two counters to the character's events, so they only mean something in tests
// that spawn through it. The whoosh test spawns its own character and counts for itself.
class CharacterStrikeTest : public CharacterFixture {
protected:
    // A miner at rest at the origin, facing +Z (the camera's forward).
    Character& Miner() {
        // The ground has to exist before the character, which is spawned one metre up and needs
        // something to stand on.
        Ground();
        Character& c = Spawn({0, 1, 0}, {30, 0, 0});
        c.SetDamageSource(&damage);
        // The damage source is handed over by address. The 4 is an arbitrary marker that a struck
        // probe reports back as lastDamage.
        damage.value = 4;
        c.OnDig.Add([this] { ++digs; });
        c.OnWhiff.Add([this](const Vec3&) { ++whiffs; });
        // These frames let the spawn play out before a test presses anything, so every strike
        // starts from rest.
        Frames(10);
        return c;
    }
    // A small box that takes hits, `degrees` off the facing direction (positive: to the right),
    // its near face `gap` metres from the miner's node.
    HittableProbe& TargetAt(float degrees, float gap, const char* name = "Target") {
        // The gap is measured to the near face, so the centre lies half a box further out. For 30
        // degrees and a gap of 1.0 the distance is 1.2, which puts the box at about (0.6, 1,
        // 1.04). The box is not turned towards the miner, so the gap is exact only straight ahead
        // or behind.
        const float half = 0.2f, d = gap + half;
        const Vec3 at(std::sin(degrees * Deg2Rad) * d, 1, std::cos(degrees * Deg2Rad) * d);
        return content::BuildBox(Scene(), name, at, {2 * half, 2 * half, 2 * half})
            .AddComponent<HittableProbe>();
    }
    // Clip length divided by playback speed gives seconds, and dividing by Step gives frames: a 1
    // s clip at speed 2 lasts 0.5 s. Rounding up makes the count cover the whole swing. The skin
    // and its clip must exist, since neither pointer is checked.
    int SwingFrames(Character& c) {
        auto* skin = c.Object().GetComponentInChildren<CharacterSkin>();
        const platform::ClipTransition& t = skin->DigClipTransition;
        return static_cast<int>(std::ceil(t.Clip->Length() / t.Speed / Step));
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        // A sound without a clip is listed as "?", so it still shows up in a comparison instead of
        // being dropped.
        for (const auto& p : rt.Audio().Played()) names.push_back(p.Clip ? p.Clip->Name() : "?");
        return names;
    }
    int digs = 0, whiffs = 0;
};

TEST_F(CharacterStrikeTest, ARockThirtyDegreesOffTheFacingWithinReachIsStruckAndFaced) {
    Character& c = Miner();
    auto& rock = TargetAt(30, 1.0f);
    Tap("leftCtrl");
    // Nothing runs between the tap and this check, so the hit has to land at the press and not at
    // the end of the swing.
    EXPECT_EQ(rock.hits, 1);
    EXPECT_EQ(rock.lastDamage, 4);
    EXPECT_EQ(digs, 1);
    EXPECT_EQ(whiffs, 0);
    EXPECT_EQ(c.StrikeTarget(), "Target");
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
    // Over the swing he turns onto it.
    Frames(SwingFrames(c) / 2);
    // DeltaAngle compares the headings around the circle, so a yaw reported as -330 would also
    // count as 30. Half a swing must bring him within 3 degrees.
    EXPECT_NEAR(platform::Math::DeltaAngle(c.Node().EulerAngles().y, 30), 0, 3);
}

struct ConeCase {
    const char* name;
    float degrees, gap;
    bool lands;
};

class StrikeConeTest : public CharacterStrikeTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(StrikeConeTest, OnlyWhatIsInReachAndInFrontIsStruck) {
    const ConeCase& p = GetParam();
    Character& c = Miner();
    auto& rock = TargetAt(p.degrees, p.gap);
    Tap("leftCtrl");
    // Exactly one of the two events may fire per swing, so each case checks both the one expected
    // and the absence of the other.
    EXPECT_EQ(rock.hits, p.lands ? 1 : 0);
    EXPECT_EQ(digs, p.lands ? 1 : 0);
    EXPECT_EQ(whiffs, p.lands ? 0 : 1);
    // The character's own count has to agree with the event count.
    EXPECT_EQ(c.Whiffs(), p.lands ? 0 : 1);
}

// The cases bracket the limits: straight ahead the reach ends between gaps of 1.8 and 2.0, and at
// 0.8 the cone's edge lies between 50 and 70 degrees. The box behind is closer than those that
// land, so only its direction rules it out.
INSTANTIATE_TEST_SUITE_P(Places, StrikeConeTest,
                         ::testing::Values(ConeCase{"StraightAheadAtArmsLength", 0, 1.8f, true},
                                           ConeCase{"StraightAheadBeyondReach", 0, 2.0f, false},
                                           ConeCase{"FiftyDegreesLeft", -50, 0.8f, true},
                                           ConeCase{"SeventyDegreesRight", 70, 0.8f, false},
                                           ConeCase{"Behind", 180, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterStrikeTest, OfTwoInReachTheOneNearestTheFacingDirectionIsStruck) {
    Character& c = Miner();
    // This box is the closer one, 0.4 against 1.2, but 40 degrees off instead of 10. Choosing by
    // distance would strike it and fail the test.
    auto& aside = TargetAt(-40, 0.4f, "Aside");
    auto& ahead = TargetAt(10, 1.2f, "Ahead");
    Tap("leftCtrl");
    EXPECT_EQ(ahead.hits, 1);
    EXPECT_EQ(aside.hits, 0);
    EXPECT_EQ(c.StrikeTarget(), "Ahead");
}

TEST_F(CharacterStrikeTest, ASwingAtNothingWhooshesAndPuffsAtTheStrikePoint) {
    Ground();
    Vec3 puff{0};
    int puffs = 0;
    CharacterDef def = content::CharacterTuning();
    // The callback is part of the definition, so it has to be set before the spawn; that is why
    // this test does not use Miner().
    def.WhiffParticlesPlayer = [&](const Vec3& at) {
        puff = at;
        ++puffs;
    };
    Character& c = SpawnWith(def);
    Frames(10);
    Tap("leftCtrl");
    EXPECT_EQ(c.Whiffs(), 1);
    EXPECT_EQ(c.StrikeTarget(), "");
    EXPECT_EQ(puffs, 1);
    EXPECT_LT(platform::Math::Length(puff - c.HitOverlap()->Position()), 0.05f);
    // The whole list is compared, so a second whoosh or any other sound fails as well.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"whoosh"}));
    EXPECT_EQ(c.CurrentStateName(), "Character+ActionState");
}

TEST_F(CharacterStrikeTest, AHeldStrikeSwingsAgainEverySwingLength) {
    Character& c = Miner();
    auto& rock = TargetAt(0, 0.8f);
    const int swing = SwingFrames(c);
    Key("leftCtrl", true);
    // The extra half swing keeps the release far from a swing boundary. With a swing of 30 frames
    // the key is down for 135, and hits start near frames 0, 30, 60, 90 and 120.
    const int held = 4 * swing + swing / 2;
    std::vector<int> starts;
    for (int f = 0; f < held; ++f) {
        const int before = rock.hits;
        Frame();
        // Each swing hits the rock once, so a change in the hit count marks the frame in which a
        // swing began.
        if (rock.hits != before) starts.push_back(f);
    }
    Key("leftCtrl", false);
    ASSERT_EQ(starts.size(), 5u) << "one swing at the press and one at the end of each";
    // SwingFrames rounds up, so the real spacing may differ from it by a frame.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], swing, 1) << i;
    // Let go: the swing under way ends and no other follows.
    Frames(2 * swing);
    EXPECT_EQ(rock.hits, 5);
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
}

TEST_F(CharacterStrikeTest, PressesDuringASwingStartExactlyOneMore) {
    Character& c = Miner();
    auto& rock = TargetAt(0, 0.8f);
    const int swing = SwingFrames(c);
    Tap("leftCtrl");
    ASSERT_EQ(rock.hits, 1);
    // Three more presses within the same swing.
    for (int i = 0; i < 3; ++i) {
        Frames(3);
        Tap("leftCtrl");
    }
    EXPECT_EQ(rock.hits, 1) << "kept for the end of the swing";
    EXPECT_TRUE(c.StrikeQueued());
    // The first swing is already partly over, so one more swing length is enough to pass its end
    // and start the queued one.
    Frames(swing);
    EXPECT_EQ(rock.hits, 2);
    // Three further swing lengths would reveal a second or third press that had also been stored.
    Frames(3 * swing);
    EXPECT_EQ(rock.hits, 2);
    EXPECT_FALSE(c.StrikeQueued());
    EXPECT_EQ(c.CurrentStateName(), "Character+IdleState");
}

TEST_F(CharacterStrikeTest, ThePadsSendPetsButtonActivatesTheTapTargetAheadOnly) {
    Character& c = Miner();
    (void)c;
    auto place = [&](const char* name, Vec3 at) -> RaycastInteractionTarget& {
        auto& box = content::BuildBox(Scene(), name, at, {1, 1, 1});
        return box.AddComponent<RaycastInteractionTarget>();
    };
    // The box ahead is about 7 degrees to the right and 8 m away, far outside striking reach. The
    // one behind is only half as far, so picking the nearest would choose wrongly.
    auto& ahead = place("Ahead", {1, 0.5f, 8});
    auto& behind = place("Behind", {0, 0.5f, -4});
    int aheadTaps = 0, behindTaps = 0;
    ahead.OnActivated.Add([&] { ++aheadTaps; });
    behind.OnActivated.Add([&] { ++behindTaps; });
    rt.Input().SetControl("<Gamepad>/buttonEast", 1.0f);
    Frame();
    // The button is released in a frame of its own, so the single tap expected below covers both
    // the press and the release.
    rt.Input().SetControl("<Gamepad>/buttonEast", 0.0f);
    Frame();
    EXPECT_EQ(aheadTaps, 1);
    EXPECT_EQ(behindTaps, 0);
}

}  // namespace
}  // namespace character_test
