/*
 * Checks a back-and-forth move whose swings last 32 frames each, and that switching it off and on
 * does not shift its centre.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "presentation/TweenMoveLoop.h"

using namespace platform;

namespace {

class TweenMoveLoopTest : public widgettest::WidgetScene {};

TEST_F(TweenMoveLoopTest, SwingsToTheOffsetAndBackForever) {
    auto& object = Make("Arrow");
    object.Node().SetLocalPosition({1, 2, 3});
    auto& loop = Add<TweenMoveLoop>(object, TweenMoveLoopDef{.Offset = {0, 1, 0}});
    for (int swing = 1; swing <= 5; ++swing) {
        Frames(32);
        const float expectedY = swing % 2 ? 3.0f : 2.0f;
        EXPECT_NEAR(loop.Node().LocalPosition().y, expectedY, 1e-5f) << "swing " << swing;
    }
    // Half of the sixth swing, on the way back from 3 to 2.
    Frames(16);
    EXPECT_NEAR(loop.Node().LocalPosition().y, 2.5f, 1e-5f);  // linear by default
}

TEST_F(TweenMoveLoopTest, ReenablingSwingsAboutTheSameSpot) {
    auto& object = Make("Arrow");
    auto& loop = Add<TweenMoveLoop>(object, TweenMoveLoopDef{.Offset = {2, 0, 0}});
    Frames(10);
    // Disabling puts the node back at its start. Otherwise the 0.625 covered in 10 frames would
    // become the new start, and the swing would end at 2.625.
    loop.SetEnabled(false);
    EXPECT_EQ(loop.Node().LocalPosition(), Vec3(0));
    loop.SetEnabled(true);
    Frames(32);
    EXPECT_NEAR(loop.Node().LocalPosition().x, 2, 1e-5f);
}

}  // namespace
