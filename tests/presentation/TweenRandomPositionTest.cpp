#include "WidgetScene.h"
#include "platform/core/Random.h"
#include "platform/core/SceneNode.h"
#include "presentation/TweenRandomPosition.h"

using namespace platform;

namespace {

class TweenRandomPositionTest : public widgettest::WidgetScene {};

TEST_F(TweenRandomPositionTest, HopsUpToThePeakThenLandsOnTheRandomSpot) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        Random::InitState(seed);
        auto& object = Make("Coin");
        object.Node().SetLocalPosition({10, 1, -4});
        auto& hop = Add<TweenRandomPosition>(object, [](TweenRandomPosition& h) {
            h._range = 2;
            h._height = 3;
            h._upDuration = 0.25f;
            h._downDuration = 0.5f;
        });
        // Chosen before the first frame, whose tween update already moves the hop.
        Frames(1);
        EXPECT_EQ(hop._startPos, Vec3(10, 1, -4));
        EXPECT_EQ(hop._targetOffset.y, 0);
        EXPECT_LE(std::abs(hop._targetOffset.x), 2);
        EXPECT_LE(std::abs(hop._targetOffset.z), 2);
        Frames(15);  // 0.25 s
        const Vec3 peak = hop._startPos + 0.6f * hop._targetOffset + Vec3(0, 3, 0);
        EXPECT_NEAR(glm::distance(hop.Node().LocalPosition(), peak), 0, 1e-4f) << "seed " << seed;
        Frames(40);
        EXPECT_NEAR(glm::distance(hop.Node().LocalPosition(), hop._startPos + hop._targetOffset), 0, 1e-4f)
            << "seed " << seed;
    }
}

}  // namespace
