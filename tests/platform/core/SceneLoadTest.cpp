// Loading a scene while the engine walks the scene's hooks must wait for the end of the frame.

#include <functional>
#include <string>

#include "CoreTestHelpers.h"

namespace {

using core_test::EngineTest;
using core_test::Probe;

// Calls a function from the hook it is told to.
class Caller : public platform::Component {
public:
    Caller(std::string hook, std::function<void()> fn) : _hook(std::move(hook)), _fn(std::move(fn)) {}
    void Created() override { Run("Created"); }
    void Frame() override { Run("Frame"); }
    void FixedStep() override { Run("FixedStep"); }

private:
    void Run(const char* hook) {
        if (_hook == hook && _fn) std::exchange(_fn, nullptr)();
    }
    std::string _hook;
    std::function<void()> _fn;
};

struct ImmediateLoadCase {
    const char* hook;  // Created runs inside the load of "first": its request waits for the next frame's end
};

class ImmediateLoadInAHookTest : public EngineTest,
                                 public ::testing::WithParamInterface<ImmediateLoadCase> {};

TEST_P(ImmediateLoadInAHookTest, WaitsForTheEndOfTheFrameAndSaysToUseLoadScene) {
    const std::string next =
        LoadScene("next", [this](platform::Scene& s) { s.CreateObject("N").AddComponent<Probe>(log, "n"); });
    platform::LogCapture capture;
    std::string first;
    const auto loadAndRun = [&] {
        first = LoadScene("first", [&](platform::Scene& s) {
            s.CreateObject("A").AddComponent<Caller>(GetParam().hook, [&] { engine.LoadSceneNow(next); });
            // A neighbour after the caller: the walk goes on over it while the request waits.
            s.CreateObject("B").AddComponent<Probe>(log, "b");
        });
        EXPECT_EQ(engine.ActiveScene().Name(), first);
        log.clear();
        engine.Tick(0.02f);  // one fixed step and one frame
    };
    EXPECT_DEBUG_DEATH(loadAndRun(), "use LoadScene");
#ifndef NDEBUG
    return;  // debug builds stop at the assert; the others go on with the deferred load
#endif
    EXPECT_TRUE(capture.Contains("use LoadScene, which waits for the end of the frame"));
    EXPECT_EQ(engine.ActiveScene().Name(), next);
    EXPECT_EQ(core_test::CountOf(log, "b.LateFrame"), 1u) << "the frame ran to its end on the old scene";
    EXPECT_EQ(core_test::CountOf(log, "b.Destroyed"), 1u);
    EXPECT_EQ(core_test::CountOf(log, "n.Created"), 1u);
}

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const ImmediateLoadCase& param, std::ostream* os) {
    *os << param.hook;
}

INSTANTIATE_TEST_SUITE_P(Hooks, ImmediateLoadInAHookTest,
                         ::testing::Values(ImmediateLoadCase{"Frame"}, ImmediateLoadCase{"FixedStep"},
                                           ImmediateLoadCase{"Created"}),
                         [](const auto& info) { return std::string(info.param.hook); });

TEST_F(ImmediateLoadInAHookTest, OutsideAFrameTheLoadHappensAtOnce) {
    const std::string next = LoadScene("next", [](platform::Scene&) {});
    LoadScene("first", [](platform::Scene&) {});
    engine.Tick(kFrame);
    platform::LogCapture capture;
    EXPECT_TRUE(engine.LoadSceneNow(next));
    EXPECT_EQ(engine.ActiveScene().Name(), next);
    EXPECT_FALSE(capture.Contains("use LoadScene"));
}

}  // namespace
