/*
 * Checks how two path widgets treat the node at their end: one detaches it and leaves it at the
 * destination, the other moves it there as frames run and scrolls the path's texture meanwhile.
 */
#include "WidgetScene.h"
#include "platform/core/SceneNode.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/BezierPathDraw.h"
#include "presentation/PathDraw.h"

using namespace platform;

namespace {

class PathDrawTest : public widgettest::WidgetScene {};

TEST_F(PathDrawTest, SetDestinationFreesTheEndNodeAtTheDestination) {
    auto& path = Make("Path");
    auto& end = Make("End", &path);
    auto& draw = Add<PathDraw>(path, PathDrawDef{.Destination = &end.Node()});
    auto& target = Make("Target");
    target.Node().SetPosition({3, 0, 7});
    draw.SetDestination(target.Node());
    EXPECT_EQ(end.Node().Parent(), nullptr);
    EXPECT_EQ(end.Node().Position(), Vec3(3, 0, 7));
    // Moves the former parent: an end node still attached would be dragged along to x = -2.
    path.Node().SetPosition({-5, 0, 0});
    EXPECT_EQ(end.Node().Position(), Vec3(3, 0, 7));
}

TEST_F(PathDrawTest, BezierPathScrollsItsArrowsAndItsEndFollowsTheDestination) {
    auto& path = Make("Path");
    auto& renderer = path.AddComponent<MeshRenderer>();
    auto& end = Make("End", &path);
    auto& target = Make("Target");
    auto& draw =
        Add<BezierPathDraw>(path, BezierPathDrawDef{.EndPoint = &end.Node(), .Destination = &target.Node()});
    EXPECT_EQ(draw.PathMaterial(), &renderer.GetMaterial());
    target.Node().SetPosition({1, 2, 3});
    Frames(16);
    // 16 frames are 0.25 s, so -0.5 is a scroll of -2 per second along x.
    EXPECT_NEAR(renderer.GetMaterial().MainTextureOffset.x, -0.5f, 1e-6f);
    EXPECT_EQ(renderer.GetMaterial().MainTextureOffset.y, 0);
    EXPECT_EQ(end.Node().Position(), Vec3(1, 2, 3));
}

}  // namespace
