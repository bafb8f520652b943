/*
 * Checks a grow-in that takes the authored X scale as the target for all three axes and reaches it
 * in 32 frames.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "presentation/TweenScale.h"

using namespace platform;

namespace {

class TweenScaleTest : public widgettest::WidgetScene {};

TEST_F(TweenScaleTest, GrowsUniformlyFromAFractionOfTheAuthoredXScale) {
    auto& object = Make("Gem");
    object.Node().SetLocalScale({4, 2, 1});
    auto& grow = Add<TweenScale>(object, [](TweenScale&) {});
    EXPECT_EQ(grow.MainScale(), 4);
    // A tenth of the X scale of 4; the authored Y of 2 plays no part.
    EXPECT_NEAR(grow.Node().LocalScale().y, 0.4f, 1e-6f);
    Frames(16);
    // Out-quad eases 3/4 of the way by half time: 0.4 + 3.6 * 0.75.
    EXPECT_NEAR(grow.Node().LocalScale().z, 3.1f, 1e-5f);
    Frames(16);
    EXPECT_EQ(grow.Node().LocalScale(), Vec3(4));
}

}  // namespace
