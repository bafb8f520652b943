/*
 * Shows and hides a panel by scaling it between nothing and its authored size, 32 frames each way.
 * The panel is a child of a holder object, and it is the holder that gets activated and
 * deactivated. Show activates the holder first and then grows the panel; Hide shrinks the panel
 * first and deactivates the holder at the end.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "presentation/TweenShowHideScale.h"

using namespace platform;

namespace {

class TweenShowHideScaleTest : public widgettest::WidgetScene {
protected:
    TweenShowHideScale& Panel(bool startShown) {
        auto& panel = Make("Panel", &holder);
        panel.Node().SetLocalScale(Vec3(2));
        return Add<TweenShowHideScale>(
            panel, TweenShowHideScaleDef{.HolderGO = &holder, .DefaultState = startShown});
    }
    SceneObject& holder = Make("Window");
};

TEST_F(TweenShowHideScaleTest, PopsInToTheAuthoredScale) {
    auto& panel = Panel(true);
    EXPECT_EQ(panel.DefaultScale(), Vec3(2));
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(0));
    Frames(16);
    // Out-quad at half time is 3/4 of the way up.
    EXPECT_NEAR(panel.Node().LocalScale().x, 1.5f, 1e-5f);
    Frames(16);
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(2));
}

TEST_F(TweenShowHideScaleTest, HideShrinksToNothingThenHidesTheHolder) {
    auto& panel = Panel(true);
    Frames(40);
    panel.Hide();
    Frames(16);
    // In-quad at half time has covered 1/4 of the way down.
    EXPECT_NEAR(panel.Node().LocalScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(holder.ActiveSelf());
    // 31 frames into the hide, one short of its end: the holder must not vanish before the panel
    // has.
    Frames(15);
    EXPECT_TRUE(holder.ActiveSelf());
    Frames(1);
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(0));
    EXPECT_FALSE(holder.ActiveSelf());
}

TEST_F(TweenShowHideScaleTest, StartsHiddenAndShowPopsIn) {
    auto& panel = Panel(false);
    // Creating the panel with a false default state is enough to hide the holder; no frame has
    // run.
    EXPECT_FALSE(holder.ActiveSelf());
    Frames(5);
    panel.Show();
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(0));
    Frames(32);
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(2));
}

TEST_F(TweenShowHideScaleTest, ReshowingTheHolderDuringHideCancelsTheShrink) {
    auto& panel = Panel(true);
    Frames(40);
    panel.Hide();
    // Leaves 22 frames of the shrink pending. The 40 frames after Show run past that point.
    Frames(10);
    // Re-enabling the holder is what Show does; the pending shrink must not hide it afterwards.
    holder.SetActive(false);
    panel.Show();
    Frames(40);
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_EQ(panel.Node().LocalScale(), Vec3(2));
}

}  // namespace
