/*
 * Runs a progress bar through showing, filling and hiding, and pins the frame on which each stage
 * ends. UpdateUI pops the frame in and sets the sub-fill at once, while the main fill waits and
 * then eases after it. Hide fades the group and shrinks the frame, then deactivates the root. The
 * stages overlap, so the tests stop a frame before and a frame after an end.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "presentation/ProgressBar.h"

using namespace platform;

namespace {

class ProgressBarTest : public widgettest::WidgetScene {
protected:
    ProgressBarTest() {
        fill.FillAmount = 0;
        subFill.FillAmount = 0;
        bar = &Add<ProgressBar>(root, ProgressBarDef{
                                          .CanvasGroup = &group,
                                          .BarTransform = &frame.Node(),
                                          .BarFill = &fill,
                                          .BarSubFill = &subFill,
                                      });
    }

    // Declaration order matters: the initializers below use members above them, and they all run
    // before the constructor body hands them to the bar.
    SceneObject& root = Make("Progress");
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    SceneObject& frame = Make("Frame", &root);
    Image& fill = Make("Fill", &frame).AddComponent<Image>();
    Image& subFill = Make("SubFill", &frame).AddComponent<Image>();
    ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, StartsCollapsedAndTransparent) {
    EXPECT_EQ(frame.Node().LocalScale(), Vec3(0));
    EXPECT_EQ(group.Alpha, 0);
}

TEST_F(ProgressBarTest, SubFillJumpsAndFillFollowsAfterTheDelay) {
    bar->UpdateUI(3, 4);
    // The sub-fill has the new ratio, 3 / 4, before a frame has run.
    EXPECT_EQ(subFill.FillAmount, 0.75f);
    Frames(12);  // 0.1875 s: still waiting
    EXPECT_EQ(fill.FillAmount, 0);
    Frames(1);  // 0.203125 s: the pop-in is done
    EXPECT_EQ(frame.Node().LocalScale(), Vec3(1));
    EXPECT_EQ(group.Alpha, 1);
    Frames(19);  // 0.5 s: 0.3 of the fill's 0.5 s
    // Out-quad at 60 % of the time has covered 84 % of the way: 0.75 * 0.84.
    EXPECT_NEAR(fill.FillAmount, 0.63f, 1e-4f);
    // A 0.2 s delay plus 0.5 s of filling ends at 0.7 s, between frame 44 and frame 45.
    Frames(12);  // 0.6875 s
    EXPECT_LT(fill.FillAmount, 0.75f);
    Frames(1);  // 0.703125 s
    EXPECT_EQ(fill.FillAmount, 0.75f);
}

TEST_F(ProgressBarTest, HideFadesOutThenHidesTheNodeWhenTheBarHasShrunk) {
    bar->UpdateUI(0.5f);
    Frames(60);
    bar->Hide();
    Frames(10);  // 0.156 s: faded
    EXPECT_EQ(group.Alpha, 0);
    Frames(2);  // 0.1875 s
    // The fade is over before the shrink, so the root must stay active while already transparent.
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_GT(frame.Node().LocalScale().x, 0);
    Frames(1);  // 0.203 s
    EXPECT_EQ(frame.Node().LocalScale(), Vec3(0));
    EXPECT_FALSE(root.ActiveSelf());

    bar->UpdateUI(1.0f);
    EXPECT_TRUE(root.ActiveSelf());
    Frames(50);
    EXPECT_EQ(group.Alpha, 1);
    EXPECT_EQ(fill.FillAmount, 1);
}

TEST_F(ProgressBarTest, UpdateDuringHideKeepsTheBarShown) {
    bar->UpdateUI(0.5f);
    Frames(60);
    bar->Hide();
    Frames(5);
    // Arrives 0.078 s into the hide, before its fade or shrink is over. The 60 frames that follow
    // run well past the hide's end, so a deactivation left pending would show.
    bar->UpdateUI(0.6f);
    Frames(60);
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_EQ(frame.Node().LocalScale(), Vec3(1));
    EXPECT_EQ(group.Alpha, 1);
}

TEST_F(ProgressBarTest, ZeroMaximumLogsAndShowsEmpty) {
    LogCapture log;
    // Starts from a leftover value, so the 0 below proves that the bad call empties the sub-fill
    // instead of skipping it.
    subFill.FillAmount = 0.4f;
    bar->UpdateUI(3, 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("ProgressBar on 'Progress' got 3 of 0"));
    EXPECT_EQ(subFill.FillAmount, 0);
}

}  // namespace
