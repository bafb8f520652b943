#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "platform/audio/AudioSystem.h"

namespace character_test {
namespace {

class CharacterAudioTest : public CharacterFixture {
protected:
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const auto& p : rt.Audio().Played()) names.push_back(p.Clip ? p.Clip->Name() : "?");
        return names;
    }
};

TEST_F(CharacterAudioTest, StrikesAndJumpsPlayTheirShippedSounds) {
    Ground();
    Character& c = Spawn();
    Frames(10);
    ASSERT_EQ(c.CurrentStateName(), "Character+IdleState");

    Tap("leftCtrl");  // a swing at nothing whooshes; only a blow that lands thuds
    EXPECT_EQ(Heard(), (std::vector<std::string>{"whoosh"}));
    Frames(45);  // the swing clip ends and hands back to idle
    ASSERT_EQ(c.CurrentStateName(), "Character+IdleState");

    Tap("space");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"whoosh", "jump"}));
    ASSERT_EQ(c.CurrentStateName(), "Character+JumpState");
    Tap("leftCtrl");  // refused in the air: no swing, no sound
    EXPECT_EQ(Heard().size(), 2u);
    EXPECT_EQ(rt.Audio().Played().back().Channel, platform::AudioChannel::Effects);
}

TEST_F(CharacterAudioTest, AStrikeAtADiggableSoundsToo) {
    Ground();
    Character& c = Spawn();
    auto& target = content::BuildBox(Scene(), "Target", {0, 1, 1}, {0.4f, 0.4f, 0.4f});
    auto& probe = target.AddComponent<HittableProbe>();
    Frames(10);
    int digs = 0;
    c.OnDig.Add([&] { ++digs; });
    Tap("leftCtrl");
    ASSERT_EQ(digs, 1);
    EXPECT_EQ(probe.hits, 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"strike"}));
}

}  // namespace
}  // namespace character_test
