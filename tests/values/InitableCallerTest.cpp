/*
 * Checks that an InitableCaller calls Init on the components behind its list of objects while the
 * scene is being loaded, and that Boot hands over to the game scene. The first test registers a
 * scene builder, loads it and reads one shared log that the Recorder components append to, so the
 * order of calls across objects is visible. A tick then adds the first frames to the same log. The
 * second test needs two registered scenes, because the tick replaces the first with the other.
 */
#include "values/InitableCaller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "values/Boot.h"
#include "values/IInitable.h"

namespace {

using platform::SceneObject;

// Holds a reference to the fixture's log, not a copy, so several recorders write one common
// sequence; the log must outlive them.
class Recorder : public platform::Component, public IInitable {
public:
    Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Init() override { _log.push_back(_name + ".Init"); }
    void FirstFrame() override { _log.push_back(_name + ".FirstFrame"); }

private:
    std::vector<std::string>& _log;
    std::string _name;
};

class Plain : public platform::Component {};

class InitableCallerTest : public ::testing::Test {
protected:
    InitableCallerTest() { platform::Log::SetQuiet(true); }
    // Declared before the engine and so destroyed after it, since members go in reverse order;
    // components in the engine still refer to this log.
    std::vector<std::string> log;
    platform::Engine engine;
};

TEST_F(InitableCallerTest, InitsInListOrderAtCreationAndSkipsBadElements) {
    platform::LogCapture capture;
    platform::SceneRegistry::Register("InitableCallerTest.Scene", [this](platform::Scene& s) {
        SceneObject& a = s.CreateObject("A");
        a.AddComponent<Plain>();
        a.AddComponent<Recorder>(log, "a");  // found even when not the first component
        SceneObject& b = s.CreateObject("B");
        b.AddComponent<Recorder>(log, "b");
        SceneObject& plain = s.CreateObject("Plain");
        plain.AddComponent<Plain>();
        SceneObject& callerObject = s.CreateObject("Caller");
        // The list names b before a, the reverse of their creation, so the expected log can tell
        // list order from creation order.
        callerObject.AddComponent<InitableCaller>(InitableCallerDef{.Initables = {&b, &plain, nullptr, &a}});
    });
    // No tick has run yet when the log is checked, so both Init calls must come from loading
    // alone.
    ASSERT_TRUE(engine.LoadSceneNow("InitableCallerTest.Scene"));
    EXPECT_EQ(log, (std::vector<std::string>{"b.Init", "a.Init"}));
    EXPECT_EQ(
        capture.Count("InitableCaller on 'Caller': element 1 ('Plain') has no IInitable component; skipped"),
        1u);
    EXPECT_EQ(capture.Count("InitableCaller on 'Caller': element 2 is empty; skipped"), 1u);
    engine.Tick(1.0f / 60);
    // Init comes before any first frame, and only once.
    EXPECT_EQ(log, (std::vector<std::string>{"b.Init", "a.Init", "a.FirstFrame", "b.FirstFrame"}));
}

TEST_F(InitableCallerTest, BootOpensTheGameSceneAfterItsFirstFrame) {
    platform::SceneRegistry::Register(
        "Boot", [](platform::Scene& s) { s.CreateObject("Boot").AddComponent<Boot>(); });
    platform::SceneRegistry::Register("GameScene", [](platform::Scene& s) { s.CreateObject("World"); });
    ASSERT_TRUE(engine.LoadSceneNow("Boot"));
    EXPECT_EQ(engine.ActiveScene().Name(), "Boot");
    // One tick is enough: Boot is still active before it, and afterwards its objects are gone.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(engine.ActiveScene().Name(), "GameScene");
    EXPECT_EQ(engine.Find("Boot"), nullptr);
    EXPECT_NE(engine.Find("World"), nullptr);
}

}  // namespace
