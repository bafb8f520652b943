#pragma once
// A real runtime (its tweens included), for driving widgets frame by frame. The default frame time is a
// power of two, so frame times add up without rounding and frame counts below are exact.

#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <utility>

#include "platform/app/Runtime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace widgettest {

class WidgetScene : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 64.0f;

    WidgetScene() { platform::Log::SetQuiet(true); }

    platform::Scene& GetScene() { return runtime.GetEngine().ActiveScene(); }
    platform::SceneObject& Make(const std::string& name, platform::SceneObject* parent = nullptr) {
        return GetScene().CreateObject(name, parent);
    }
    // Adds a component configured before its Created hook runs, as a scene load does.
    template <class T, class F>
    requires std::invocable<F&, T&> T& Add(platform::SceneObject& object, F&& configure) {
        GetScene().BeginBatch();
        T& c = object.AddComponent<T>();
        configure(c);
        GetScene().EndBatch();
        return c;
    }
    // Adds a component built from its definition, in a batch as a scene load does.
    template <class T, class D>
    requires(!std::invocable<D&, T&>) T& Add(platform::SceneObject& object, D def) {
        GetScene().BeginBatch();
        T& c = object.AddComponent<T>(std::move(def));
        GetScene().EndBatch();
        return c;
    }
    void Frames(int n, float frameTime = Dt) { runtime.RunFrames(n, frameTime); }
    double Now() { return runtime.GetEngine().Time().Time; }

    platform::Runtime runtime;  // with its own TweenSystem
};

}  // namespace widgettest
