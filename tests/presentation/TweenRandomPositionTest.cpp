/*
 * Follows a hop that rises to a peak and lands on a randomly drawn spot near its start. Four seeds
 * give four hops from the same place, each checked at its start, its peak and its landing. The
 * landings are then compared, since a hop that ignored the draw would pass the checks made one by
 * one.
 */
#include "WidgetScene.h"
#include "platform/core/Random.h"
#include "platform/core/SceneNode.h"
#include "presentation/TweenRandomPosition.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

class TweenRandomPositionTest : public widgettest::WidgetScene {};

TEST_F(TweenRandomPositionTest, HopsUpToThePeakThenLandsOnTheRandomSpot) {
    std::vector<Vec3> landings;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        // Seeding before the component is created makes its draw repeatable.
        Random::InitState(seed);
        auto& object = Make("Coin");
        object.Node().SetLocalPosition({10, 1, -4});
        auto& hop = Add<TweenRandomPosition>(object, TweenRandomPositionDef{
                                                         .UpDuration = 0.25f,
                                                         .DownDuration = 0.5f,
                                                         .Range = 2,
                                                         .Height = 3,
                                                     });
        // Chosen before the first frame, whose tween update already moves the hop.
        Frames(1);
        EXPECT_EQ(hop.StartPos(), Vec3(10, 1, -4));
        EXPECT_EQ(hop.TargetOffset().y, 0);
        // The range bounds X and Z separately, so a landing may lie up to about 2.83 from the
        // start.
        EXPECT_LE(std::abs(hop.TargetOffset().x), 2);
        EXPECT_LE(std::abs(hop.TargetOffset().z), 2);
        Frames(15);  // 0.25 s
        // The peak lies 60 % of the way along the offset: for an offset of (1, 0, -1) it is (10.6,
        // 4, -4.6).
        const Vec3 peak = hop.StartPos() + 0.6f * hop.TargetOffset() + Vec3(0, 3, 0);
        EXPECT_NEAR(glm::distance(hop.Node().LocalPosition(), peak), 0, 1e-4f) << "seed " << seed;
        // 0.625 s, longer than the 0.5 s descent, so the hop has landed and must stay put.
        Frames(40);
        EXPECT_NEAR(glm::distance(hop.Node().LocalPosition(), hop.StartPos() + hop.TargetOffset()), 0, 1e-4f)
            << "seed " << seed;
        landings.push_back(hop.Node().LocalPosition());
    }
    // The spot is drawn, not fixed: the hops land apart from their start and from each other.
    float farthest = 0;
    for (std::size_t i = 0; i < landings.size(); ++i) {
        farthest = std::max(farthest, glm::distance(landings[i], Vec3(10, 1, -4)));
        for (std::size_t j = i + 1; j < landings.size(); ++j)
            EXPECT_GT(glm::distance(landings[i], landings[j]), 1e-3f) << "hops " << i << " and " << j;
    }
    EXPECT_GT(farthest, 0.5f);
}

}  // namespace
