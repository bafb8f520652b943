/*
 * Checks the ray, sphere sweep and sphere overlap queries against small scenes whose answers can
 * be worked out by hand: a box of size 1 centred at z = 5 shows its near face at 4.5. Most scenes
 * are queried right after they are built, without a step, so new colliders must be visible to
 * queries at once. Layer masks, triggers, short buffers and invalid input are covered along the
 * way, and the last test requires repeated queries not to allocate.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "PhysicsFixture.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

class QueryTest : public tk_test::PhysicsTest {
protected:
    // Sorted so that a comparison does not depend on the order in which an overlap returns its
    // colliders. Expected lists must therefore be in alphabetical order.
    std::vector<std::string> NamesOf(const std::vector<Collider*>& found) {
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->Object().Name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(QueryTest, RaycastFindsTheClosestHitOnTheMaskWithinDistance) {
    // Seen from the origin, the near faces are at z = 4.5, 9.5 and 14.5, with the trigger's in
    // front of them all at 1.5.
    StaticBox("Near", {0, 0, 5}, {1, 1, 1}, 1);
    StaticBox("Middle", {0, 0, 10}, {1, 1, 1}, 2);
    StaticBox("Far", {0, 0, 15}, {1, 1, 1}, 1);
    TriggerBox("Zone", {0, 0, 2}, {1, 1, 1}, 1);
    struct Case {
        const char* what;
        LayerMask mask;
        float maxDistance;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The mask 1u << 2 selects layer 2 alone, which holds only Middle, and no box is on layer 7.
    // The lengths 4.4 and 4.6 lie on either side of Near's face at 4.5.
    const Case cases[] = {
        {"closest of all", AllLayers, 100, QueryTriggers::Ignore, "Near", 4.5f},
        {"mask skips the nearest", 1u << 2, 100, QueryTriggers::Ignore, "Middle", 9.5f},
        {"mask with nothing on it", 1u << 7, 100, QueryTriggers::Ignore, nullptr, 0},
        {"too short", AllLayers, 4.4f, QueryTriggers::Ignore, nullptr, 0},
        {"just long enough", AllLayers, 4.6f, QueryTriggers::Ignore, "Near", 4.5f},
        {"triggers when asked", AllLayers, 100, QueryTriggers::Collide, "Zone", 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // An unnormalised direction is fine.
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 3}, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.Collider->Object().Name(), c.expected);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along z, so the point's z equals the distance.
        // Both are in world units although the direction has length 3.
        EXPECT_NEAR(hit.Point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.Normal.z, -1, 1e-3f);
        EXPECT_EQ(hit.Rigidbody, nullptr);
    }
}

TEST_F(QueryTest, RaycastReportsTheHitColliderOfACompoundBodyAndItsBody) {
    auto& body = FloatingSphere("Body", {0, 5, 0});
    // Arm has no Rigidbody of its own, so its box becomes part of Body's. It ends up at (3, 5, 0)
    // and reaches from y = 4.5 to 5.5.
    auto& arm = scene().CreateObject("Arm", &body);
    arm.SetLayer(3);
    arm.Node().SetLocalPosition({3, 0, 0});
    arm.AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 20, AllLayers, hit));
    EXPECT_EQ(hit.Collider, arm.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.Rigidbody, body.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.Point.y, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.Normal.y, 1, 1e-3f);
    // The mask applies per collider, not per body.
    EXPECT_FALSE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 20, 1u << 0, hit));
    // Body's sphere was left on the default layer 0, so the mask that skips the arm on layer 3
    // still finds it.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, 1u << 0, hit));
    EXPECT_EQ(hit.Collider, body.GetComponent<SphereCollider>());
    // The probe's centre lies inside the arm's box, while Body's own sphere ends at x = 0.5, far
    // out of reach. The hit is reported as the arm's collider even though the body belongs to the
    // parent.
    EXPECT_EQ(Physics::OverlapSphere({3, 4.6f, 0}, 0.2f, AllLayers),
              std::vector<Collider*>{arm.GetComponent<BoxCollider>()});
    EXPECT_TRUE(Physics::OverlapSphere({3, 4.6f, 0}, 0.2f, 1u << 0).empty());
}

TEST_F(QueryTest, RaycastFollowsBodiesAfterTheyMove) {
    auto& crate = DynamicBox("Crate", {0, 10, 0});
    crate.GetComponent<Rigidbody>()->SetUseGravity(false);
    crate.GetComponent<Rigidbody>()->SetVelocity({0, -5, 0});
    RunSteps(50);  // one second
    RaycastHit hit;
    // One second at 5 units per second takes the centre from y = 10 to 5 and the top face to 5.5.
    // A query that still used the starting place would report 10.5.
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, 30, AllLayers, hit));
    EXPECT_NEAR(hit.Point.y, 5.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastHitsAMeshFromEitherSide) {
    auto& floor = scene().CreateObject("Floor");
    floor.Node().SetPosition({0, -1, 0});
    // The scale stretches the square from 1 to 2 units either side of the centre, so the ray at
    // 1.5 must hit and the one at 2.5 must miss.
    floor.Node().SetLocalScale({2, 1, 2});
    floor.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                               {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, 10, AllLayers, hit));  // inside only when scaled
    EXPECT_NEAR(hit.Distance, 6, 1e-3f);
    EXPECT_NEAR(hit.Normal.y, 1, 1e-3f);
    // Seen from below, the same triangles report a normal pointing down: it faces the side the ray
    // came from, whichever way the triangles wind.
    ASSERT_TRUE(Physics::Raycast({0, -5, 0}, {0, 1, 0}, 10, AllLayers, hit));
    EXPECT_NEAR(hit.Normal.y, -1, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2.5f, 5, 0}, {0, -1, 0}, 10, AllLayers, hit));
}

TEST_F(QueryTest, BadRaysAndMeshesAreLoggedAndFindNothing) {
    StaticBox("Wall", {0, 0, 5}, {1, 1, 1});
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10, AllLayers, hit));
    EXPECT_TRUE(log.Contains("Raycast with direction (0, 0, 0) and distance 10 is not valid"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1, AllLayers, hit));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, -1, AllLayers).size(), 0u);
    EXPECT_TRUE(log.Contains("OverlapSphere radius -1 is not valid"));

    auto& rock = scene().CreateObject("Rock");
    auto& mesh = rock.AddComponent<MeshCollider>();
    // Eight indices make two whole triangles and two left over, which are cut off. The second
    // triangle (0, 1, 9) points past the three vertices and is dropped, so three indices remain.
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 9, 2, 1});
    EXPECT_EQ(mesh.Indices().size(), 3u);
    EXPECT_TRUE(log.Contains("MeshCollider on 'Rock': 8 indices is not a whole number of triangles"));
    EXPECT_TRUE(
        log.Contains("MeshCollider on 'Rock': dropped 1 triangles with an index beyond its 3 vertices"));
    // The triangle that is left still works as a collider: the probe's centre lies on it, and the
    // wall is too far away to add a second result.
    EXPECT_EQ(Physics::OverlapSphere({0.2f, 0, 0.2f}, 0.1f, AllLayers).size(), 1u);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersOfEveryShape) {
    StaticBox("Box", {2, 0, 0}, {1, 1, 1});
    auto& ball = scene().CreateObject("Ball");
    ball.Node().SetPosition({-2, 0, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& pill = scene().CreateObject("Pill");
    pill.Node().SetPosition({0, 0, 2});
    pill.AddComponent<CapsuleCollider>();  // radius 0.5, height 2
    auto& ground = scene().CreateObject("Ground");
    ground.Node().SetPosition({0, -2, 0});
    ground.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                {0, 1, 2, 0, 2, 3});
    auto& big = StaticBox("Big", {0, 0, -3}, {1, 1, 1}, 2);
    big.Node().SetLocalScale({3, 3, 3});  // reaches z = -1.5
    TriggerBox("Zone", {0, 0, 0}, {0.2f, 0.2f, 0.2f});

    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        LayerMask mask;
        QueryTriggers triggers;
        Names expected;
    };
    // The misses are close on purpose. The corner (2.5, 0.5, 0.5) is 0.8 away on each axis, about
    // 1.39 in all, so a radius of 1.3 falls short, though the bounding boxes overlap. The
    // capsule's top is at y = 1, so a radius of 1 reaches it from 1.9 but not from 2.1. Big's
    // scaled face at z = -1.5 is 0.8 from the probe; unscaled it would be 1.8 away and missed.
    const Case cases[] = {
        {"nothing near", {0, 10, 0}, 1, AllLayers, QueryTriggers::Collide, {}},
        {"box face within reach", {3.9f, 0, 0}, 1.5f, AllLayers, QueryTriggers::Collide, {"Box"}},
        {"box corner just out of reach", {3.3f, 1.3f, 1.3f}, 1.3f, AllLayers, QueryTriggers::Collide, {}},
        {"sphere", {-3.4f, 0, 0}, 1, AllLayers, QueryTriggers::Collide, {"Ball"}},
        {"capsule cap", {0, 1.9f, 2}, 1, AllLayers, QueryTriggers::Collide, {"Pill"}},
        {"capsule cap just out of reach", {0, 2.1f, 2}, 1, AllLayers, QueryTriggers::Collide, {}},
        {"capsule side", {1.4f, 0.4f, 2}, 1, AllLayers, QueryTriggers::Collide, {"Pill"}},
        {"mesh", {4, -1.5f, 4}, 0.6f, AllLayers, QueryTriggers::Collide, {"Ground"}},
        {"scaled box", {0, 0, -0.7f}, 1, AllLayers, QueryTriggers::Ignore, {"Big"}},
        {"scaled box masked out", {0, 0, -0.7f}, 1, ~(1u << 2), QueryTriggers::Ignore, {}},
        {"trigger", {0, 0, 0}, 0.3f, AllLayers, QueryTriggers::Collide, {"Zone"}},
        {"trigger ignored", {0, 0, 0}, 0.3f, AllLayers, QueryTriggers::Ignore, {}},
        {"everything",
         {0, 0, 0},
         4,
         AllLayers,
         QueryTriggers::Collide,
         {"Ball", "Big", "Box", "Ground", "Pill", "Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NamesOf(Physics::OverlapSphere(c.center, c.radius, c.mask, c.triggers)), c.expected);
        std::array<Collider*, 8> buffer{};
        // The form with a buffer must find the same colliders. Eight places are enough for the six
        // of the largest case, and only the first n entries are filled.
        const int n = Physics::OverlapSphereNonAlloc(c.center, c.radius, buffer, c.mask, c.triggers);
        EXPECT_EQ(NamesOf({buffer.begin(), buffer.begin() + n}), c.expected);
    }
}

TEST_F(QueryTest, OverlapSphereNonAllocStopsAtTheBufferSize) {
    // The boxes overlap one another and their centres run from x = 0 to 0.9, so all ten are within
    // the radius of 2.
    for (int i = 0; i < 10; ++i) StaticBox("Box" + std::to_string(i), {i * 0.1f, 0, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, AllLayers).size(), 10u);
    std::array<Collider*, 4> buffer{};
    // The result is the number written, not the number found: ten boxes touch the sphere, but four
    // fit.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, buffer, AllLayers), 4);
    for (Collider* c : buffer) EXPECT_NE(c, nullptr);
    // An empty buffer is valid input and yields 0.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, std::span<Collider*>(), AllLayers), 0);
    // The allocating form is not limited.
    for (int i = 10; i < 100; ++i)
        StaticBox("Box" + std::to_string(i), {0, 0, i * 0.01f}, {0.5f, 0.5f, 0.5f});
    // The 90 boxes added run from z = 0.1 to 0.99, still inside the radius, so all 100 must come
    // back.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2, AllLayers).size(), 100u);
}

// A swept sphere touches what a ray through its centre would miss, reports the centre's travel
// to the touch, and lists every collider on its way nearest first.
TEST_F(QueryTest, SphereCastSweepsARoundProbeAndListsItsTouchesNearestFirst) {
    // Near spans x = 0.1 to 1.1: a ray along the z axis passes 0.1 beside it, while a probe of
    // radius 0.3 touches its edge.
    StaticBox("Near", {0.6f, 0, 5}, {1, 1, 1}, 1);  // beside the centre line, within the radius
    StaticBox("Middle", {0, 0, 10}, {1, 1, 1}, 2);
    StaticBox("Far", {0, 0, 15}, {1, 1, 1}, 1);
    TriggerBox("Zone", {0, 0, 2}, {1, 1, 1}, 1);
    RaycastHit ray;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, AllLayers, ray));
    EXPECT_EQ(ray.Collider->Object().Name(), "Middle") << "a ray passes beside Near";

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 2}, 100, AllLayers, hit));
    EXPECT_EQ(hit.Collider->Object().Name(), "Near");
    // It meets Near's edge 0.1 m beside the line: sqrt(0.3^2 - 0.1^2) before the face.
    EXPECT_NEAR(hit.Distance, 4.5f - std::sqrt(0.08f), 0.03f);
    // The touch is on an edge, so the normal is tilted sideways rather than pointing straight back
    // along the sweep. Its z is about -0.94 by the geometry; the check leaves plenty of room.
    EXPECT_LT(hit.Normal.z, -0.5f);
    // The probe meets Near after about 4.22 units of travel, so a sweep of 4 ends just before the
    // touch.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 4, AllLayers, hit)) << "too short";
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, 1u << 2, hit));
    EXPECT_EQ(hit.Collider->Object().Name(), "Middle") << "by the mask";
    // Zone is nearer than all the boxes but counts only when triggers are asked for; the same
    // sweep without that argument found Near.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 100, AllLayers, hit, QueryTriggers::Collide));
    EXPECT_EQ(hit.Collider->Object().Name(), "Zone");

    std::array<RaycastHit, 8> all{};
    const int n = Physics::SphereCastNonAlloc({0, 0, 0}, 0.3f, {0, 0, 1}, 100, all, AllLayers);
    // Zone is absent here as well, since this call does not ask for triggers.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(all[0].Collider->Object().Name(), "Near");
    EXPECT_EQ(all[1].Collider->Object().Name(), "Middle");
    EXPECT_EQ(all[2].Collider->Object().Name(), "Far");
    std::array<RaycastHit, 2> two{};
    ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.3f, {0, 0, 1}, 100, two, AllLayers), 2);
    EXPECT_EQ(two[1].Collider->Object().Name(), "Middle") << "a short buffer keeps the nearest";

    // Nonsense is refused with a log line, never a crash.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, -1, {0, 0, 1}, 100, AllLayers, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 0}, 100, AllLayers, hit));
    // A sweep of length 0 is refused like the negative radius and the zero direction before it.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 0, AllLayers, hit));
}

TEST_F(QueryTest, PerStepQueriesAllocateNothing) {
    // Lays out 40 boxes in five rows of eight above the ground, with x from -4 to 3 and z from -3
    // to 1. The queries below use the same x values at z = 0, so they run along one of the rows.
    StaticBox("Ground", {0, 0, 0}, {50, 1, 50});
    for (int i = 0; i < 40; ++i)
        StaticBox("Box" + std::to_string(i), {i % 8 - 4.f, 1, i / 8 - 3.f}, {0.5f, 0.5f, 0.5f});
    auto& body = FloatingSphere("Body", {0, 3, 0});
    // A second collider on the same body gives the queries a compound body to deal with; the ray
    // at x = 0 comes down right on top of it.
    scene().CreateObject("Part", &body).AddComponent<BoxCollider>();
    RunSteps(2);
    std::array<Collider*, 16> buffer{};
    RaycastHit hit;
    // Warm-up: the first query may size the traversal stack.
    Physics::OverlapSphereNonAlloc({0, 1, 0}, 2, buffer, AllLayers);

    // Counting starts only here, after the scene, the steps and the warm-up query. The buffer and
    // the hit are created beforehand and reused by every pass.
    tk_test::AllocationScope allocations;
    int found = 0;
    bool hitSomething = false;
    for (int i = 0; i < 100; ++i) {
        found += Physics::OverlapSphereNonAlloc({i % 8 - 4.f, 1, 0}, 1.5f, buffer, AllLayers);
        hitSomething |= Physics::Raycast({i % 8 - 4.f, 5, 0}, {0, -1, 0}, 10, AllLayers, hit);
    }
    EXPECT_EQ(allocations.Count(), 0);
    // Guards against an empty success, since queries that find nothing could also get by without
    // allocating. The ground alone gives one collider per overlap, so a total above 100 means that
    // boxes were found too.
    EXPECT_GT(found, 100);
    EXPECT_TRUE(hitSomething);
}

}  // namespace
