#pragma once
// A real runtime (engine, input actions, physics) with a landscape screen, for the control
// components. The shared input map is built by the first control component, as in the game.

#include <gtest/gtest.h>

#include <string>

#include "Content.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "support/GameWorld.h"

namespace tk_test {

class ControlsFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = Step;
    static constexpr platform::Vec2 ScreenSize{1280, 720};

    ControlsFixture() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
    }

    platform::Scene& Scene() { return runtime.GetEngine().ActiveScene(); }
    platform::input::InputSystem& Input() { return runtime.Input(); }
    platform::SceneObject& Make(const std::string& name) { return Scene().CreateObject(name); }

    void Frame(float dt = FrameTime) { runtime.Tick(dt); }
    void Frames(int n, float dt = FrameTime) {
        for (int i = 0; i < n; ++i) runtime.Tick(dt);
    }
    // Writes a control by path and lets the input update see it.
    void Set(const char* path, float value) {
        Input().SetControl(path, value);
        Frame();
    }

    platform::Runtime runtime;
};

}  // namespace tk_test
