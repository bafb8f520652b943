/*
 * Checks when the help hint fades in and closes, how gold turns into progress text and a fill, and
 * how a panel grows to its size. The hint and panel tests run a scene frame by frame, while the
 * progress test calls static functions without one.
 */
#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tutorial/TutorialExplainPanel.h"
#include "tutorial/TutorialExplainProgress.h"
#include "tutorial/TutorialFixture.h"

namespace tutorial_test {
namespace {

struct OpeningCase {
    const char* name;
    bool complete;   // a returning player
    float inputAt;   // seconds after the start; negative: none
    float closedAt;  // OnClosed raised by then (seconds); negative: still open at 10 s
    bool fadesIn;    // the overlay was shown at some point
};

class TutorialHelpOpeningTest : public pets_test::PetFixture,
                                public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(TutorialHelpOpeningTest, TheHintOpensAndClosesOnTheFirstInput) {
    const OpeningCase& c = GetParam();
    if (c.complete) TutorialProgress::MarkComplete();
    Ground();
    auto& object = Scene().CreateObject("Help");
    auto& group = object.AddComponent<platform::CanvasGroup>();
    auto& help = object.AddComponent<TutorialHelpCanvas>();
    float closedAt = -1, peak = 0;
    auto closed = help.OnClosed.Subscribe([&] { closedAt = platform::Time::TimeSinceLevelLoad(); });
    const float start = platform::Time::TimeSinceLevelLoad();
    for (float t = 0; t < 10; t += tk_test::Step) {
        // The stick is pushed for 0.1 s and then let go. With inputAt at -1 the first condition
        // never holds and the second holds from the start, so the stick stays centred.
        if (c.inputAt >= 0 && t >= c.inputAt && t < c.inputAt + 0.1f) Stick({1, 0});
        if (t >= c.inputAt + 0.1f) Stick({0, 0});
        Frame();
        // The hint may be closed by the end, so the highest alpha seen tells whether it was ever
        // shown.
        peak = std::max(peak, group.Alpha);
    }
    if (c.closedAt < 0) {
        EXPECT_LT(closedAt, 0) << "closed with no input";
        EXPECT_TRUE(object.ActiveSelf());
    } else {
        ASSERT_GE(closedAt, 0) << "never closed";
        EXPECT_NEAR(closedAt - start, c.closedAt, 0.1f);
        EXPECT_FALSE(object.ActiveSelf());
    }
    EXPECT_EQ(peak > 0.99f, c.fadesIn) << "peak alpha " << peak;
}

// A close comes 0.5 s after the later of the input and the earliest allowed time, 2 s or 7 s:
// inputs at 0.5 and 4 give 2.5 and 4.5, inputs at 1 and 8.5 give 7.5 and 9.
INSTANTIATE_TEST_SUITE_P(
    Openings, TutorialHelpOpeningTest,
    ::testing::Values(
        // New player: shown at once, the early input is kept and closes it right after 2 s.
        OpeningCase{"NewPlayerEarlyInput", false, 0.5f, 2.5f, true},
        OpeningCase{"NewPlayerLateInput", false, 4, 4.5f, true},
        OpeningCase{"NewPlayerNoInput", false, -1, -1, true},
        // Returning player: input during the 7 s wait keeps it hidden; it closes after the wait.
        OpeningCase{"ReturningEarlyInput", true, 1, 7.5f, false},
        OpeningCase{"ReturningLateInput", true, 8.5f, 9.0f, true},
        OpeningCase{"ReturningNoInput", true, -1, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the fill is capped: 1234567 gold gives a fill of 1 but keeps all its digits in the text,
// where default stream formatting would give 1.23457e+06.
TEST(TutorialExplainProgressTest, TheTextShowsTheGoldPlainlyAndTheFillStopsAtTheGoal) {
    struct Case {
        float gold;
        const char* text;
        float fill;
    };
    for (const Case& c :
         {Case{0, "0/1300", 0}, Case{650, "650/1300", 0.5f}, Case{12.5f, "12.5/1300", 12.5f / 1300},
          Case{1300, "1300/1300", 1}, Case{1234567, "1234567/1300", 1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TutorialExplainProgress::ProgressText(c.gold), c.text);
        EXPECT_FLOAT_EQ(TutorialExplainProgress::FillFor(c.gold), c.fill);
    }
}

class TutorialPanelTest : public tk_test::GameWorld {};

TEST_F(TutorialPanelTest, APanelPopsFromNothingToSevenTenths) {
    auto& panel = Scene().CreateObject("Panel").AddComponent<TutorialExplainPanel>();
    EXPECT_FLOAT_EQ(panel.Node().LocalScale().x, 0);
    Frame();
    const float first = panel.Node().LocalScale().x;
    // The first frame covers 15 * Step of the way from 0 to 0.7, so this value depends on the
    // frame length.
    EXPECT_NEAR(first, 0.7f * 15 * tk_test::Step, 1e-4f);
    Frames(120);
    EXPECT_NEAR(panel.Node().LocalScale().y, 0.7f, 1e-3f);
}

}  // namespace
}  // namespace tutorial_test
