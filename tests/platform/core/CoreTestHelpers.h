#pragma once
// Probe components and a scene fixture shared by the engine core tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace core_test {

using HookLog = std::vector<std::string>;

// Records every hook as "<name>.<Hook>" into a shared log; throws from the hook named in throwIn.
class Probe : public platform::Component {
public:
    Probe(HookLog& log, std::string name, std::string throwIn = {})
        : _log(log), _name(std::move(name)), _throwIn(std::move(throwIn)) {}

    void Created() override { Hit("Created"); }
    void Enabled() override { Hit("Enabled"); }
    void Disabled() override { Hit("Disabled"); }
    void FirstFrame() override { Hit("FirstFrame"); }
    void Frame() override {
        Hit("Frame");
        if (onFrame) onFrame();
    }
    void LateFrame() override { Hit("LateFrame"); }
    void FixedStep() override {
        Hit("FixedStep");
        if (onFixedStep) onFixedStep();
    }
    void Destroyed() override { Hit("Destroyed"); }

    std::function<void()> onFrame;
    std::function<void()> onFixedStep;

private:
    void Hit(const char* hook) {
        _log.push_back(_name + "." + hook);
        if (_throwIn == hook) throw std::runtime_error("boom");
    }
    HookLog& _log;
    std::string _name;
    std::string _throwIn;
};

// Lines of the log whose hook is one of the given ones, in order.
inline HookLog Only(const HookLog& log, std::initializer_list<const char*> hooks) {
    HookLog out;
    for (auto& line : log)
        for (const char* h : hooks)
            if (line.size() > std::string(h).size() && line.ends_with(std::string(".") + h))
                out.push_back(line);
    return out;
}

inline std::size_t CountOf(const HookLog& log, const std::string& line) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { platform::Log::SetQuiet(true); }

    platform::Scene& ActiveScene() { return engine.ActiveScene(); }

    // Registers a scene under a name unique to this test and loads it at once.
    std::string LoadScene(const std::string& suffix, platform::SceneRegistry::Builder builder) {
        std::string name =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + suffix;
        platform::SceneRegistry::Register(name, std::move(builder));
        EXPECT_TRUE(engine.LoadSceneNow(name));
        return name;
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    HookLog log;  // before engine: the engine's teardown still writes hooks into it
    platform::Engine engine;
};

}  // namespace core_test
