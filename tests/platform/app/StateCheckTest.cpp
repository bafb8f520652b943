// What `expect` and `touch @PATH` find: exactly one object at a path, or a reason why not.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/app/Runtime.h"
#include "platform/app/StateDump.h"
#include "platform/core/Component.h"
#include "platform/core/Description.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using platform::Vec2;
using platform::Vec3;

// Describes itself the way a follower group does: keys of its own that hold a dot.
class DottedProbe : public platform::Component {
public:
    void Describe(platform::Description& d) const override {
        d.Set("pet0.target", std::string("Digable:boulder"));
        d.Set("pet0.slot", platform::Vec3(1, 2, 3));
        d.Set("pets", 1);
    }
    std::string TypeName() const override { return "DottedProbe"; }
};

// Sets up two parentless objects that share the name Twin, a Child under Parent and another Child
// at the top, and a Group that carries the probe. The path tells the two Child objects apart, but
// the Twins share theirs.
class StateCheckTest : public ::testing::Test {
protected:
    StateCheckTest() {
        platform::Log::SetQuiet(true);
        auto& scene = rt.GetEngine().ActiveScene();
        scene.CreateObject("Twin");
        scene.CreateObject("Twin").Node().SetPosition({1, 0, 0});
        auto& parent = scene.CreateObject("Parent");
        scene.CreateObject("Child", &parent).Node().SetPosition({2, 0, 0});
        scene.CreateObject("Child").Node().SetPosition({3, 0, 0});  // another path: no parent
        scene.CreateObject("Group").AddComponent<DottedProbe>();
    }
    platform::Engine& Engine() { return rt.GetEngine(); }
    // Every object is on the screen, at its x position and a fixed height.
    const platform::ScreenProjector projector = [](const Vec3& p) -> std::optional<Vec2> {
        // Adding 100 to x gives each Child its own point: the one at x 2 lands at (102, 50), the
        // one at x 3 at (103, 50).
        return Vec2(100 + p.x, 50);
    };
    platform::Runtime rt;
};

TEST_F(StateCheckTest, APathNamingSeveralObjectsHoldsNoExpectation) {
    // Both operators get the same answer: an ambiguous path is refused whatever the comparison
    // would yield, so a negated check cannot pass by accident.
    EXPECT_EQ(platform::CheckState(Engine(), projector, "Twin", "active", "==", "true"),
              "'Twin' names 2 objects");
    EXPECT_EQ(platform::CheckState(Engine(), projector, "Twin", "active", "!=", "true"),
              "'Twin' names 2 objects")
        << "whichever one it would have read";
    EXPECT_EQ(platform::CheckState(Engine(), projector, "Nowhere", "active", "==", "true"),
              "no object 'Nowhere'");
    // position.0 is the x coordinate, and nullopt means the expectation holds. Reading 2 here and
    // 3 below shows that a bare Child means the top-level object.
    EXPECT_EQ(platform::CheckState(Engine(), projector, "Parent/Child", "position.0", "==", "2"),
              std::nullopt);
    EXPECT_EQ(platform::CheckState(Engine(), projector, "Child", "position.0", "==", "3"), std::nullopt);
}

TEST_F(StateCheckTest, AFieldReachesKeysThatHoldADot) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        // Empty when the expectation holds, otherwise the reason expected back: the value found,
        // or that there is no such field.
        std::optional<std::string> seen;
    };
    // After the component name, the rest must be a whole key or a key followed by an index. So
    // pet0.slot.2 reads item 2 of (1, 2, 3), which is 3, while pet0 alone is only the front part
    // of two keys and counts as missing.
    const Case cases[] = {
        {"DottedProbe.pets", "==", "1", std::nullopt},
        {"DottedProbe.pet0.target", "==", "Digable:boulder", std::nullopt},
        {"DottedProbe.pet0.target", "==", "Digable:pebble", "DottedProbe.pet0.target is \"Digable:boulder\""},
        {"DottedProbe.pet0.slot.2", "==", "3", std::nullopt},
        {"DottedProbe.pet0", "==", "1", "'Group' has no 'DottedProbe.pet0'"},
        {"DottedProbe.pet1.target", "==", "x", "'Group' has no 'DottedProbe.pet1.target'"},
        {"position.0", "==", "0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(platform::CheckState(Engine(), projector, "Group", c.field, c.op, c.value), c.seen);
    }
}

TEST_F(StateCheckTest, ATouchAimsAtTheOneObjectAtItsPathOrSaysWhyNot) {
    struct Case {
        const char* path;
        std::optional<Vec2> point;
        const char* failure;
    };
    const Case cases[] = {
        {"Parent/Child", Vec2(102, 50), ""},
        {"Child", Vec2(103, 50), ""},
        {"Twin", std::nullopt, "'Twin' names 2 objects"},
        {"Nowhere", std::nullopt, "'Nowhere' is no object on the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Declared inside the loop so that a reason left by one case cannot show up in the next; a
        // successful aim leaves it empty.
        std::string failure;
        EXPECT_EQ(platform::ScreenPointOf(Engine(), projector, c.path, failure), c.point);
        EXPECT_EQ(failure, c.failure);
    }
    std::string failure;
    EXPECT_EQ(platform::ScreenPointOf(Engine(), {}, "Child", failure), std::nullopt)
        << "without a projector nothing is on the screen";
    EXPECT_EQ(failure, "'Child' is no object on the screen");
}

}  // namespace
