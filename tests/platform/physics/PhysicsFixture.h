/*
 * Sets up an engine with a PhysicsWorld as one of its systems, so bodies move only while a test
 * ticks the engine. The builders create objects in the active scene and return them by reference
 * for further changes; RunSeconds and RunSteps then let time pass. HookRecorder is a component
 * that keeps the hooks it receives as strings in call order, for tests to count or compare.
 */
#pragma once
// A real engine with a real physics world, and builders for the bodies the tests drop into it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace tk_test {

// Writes down every trigger and collision hook it receives, as "enter Other" etc.
class HookRecorder : public platform::Component {
public:
    void TriggerEnter(platform::Collider& c) override { calls.push_back("enter " + c.Object().Name()); }
    void TriggerStay(platform::Collider& c) override { calls.push_back("stay " + c.Object().Name()); }
    void TriggerExit(platform::Collider& c) override { calls.push_back("exit " + c.Object().Name()); }
    // Written as "collide" so that it cannot be mistaken for a trigger's "enter". The whole
    // Collision is kept too, for checks that need more than the name.
    void CollisionEnter(const platform::Collision& c) override {
        calls.push_back("collide " + c.Collider->Object().Name());
        collisions.push_back(c);
    }

    // Matches whole entries such as "stay Zone"; a name alone counts nothing.
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call;
        return n;
    }
    // The calls with consecutive repeats folded: "enter A", "stay A", "exit A".
    std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        // Compares with the last entry kept only. Enter, stay, stay, exit, enter on one object
        // folds to four entries, and stays that alternate between two objects do not fold at all.
        for (auto& c : calls)
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<platform::Collision> collisions;
};

class PhysicsTest : public ::testing::Test {
protected:
    // The length of a frame, not of a physics step: the world steps by the engine's
    // FixedDeltaTime, so ticks and steps do not match one to one.
    static constexpr float Dt = 1 / 60.f;

    PhysicsTest() {
        platform::Log::SetQuiet(true);
        engine.AddSystem(world);
    }
    // The world is declared after the engine and so is destroyed before it; taking it out here
    // keeps the engine from holding a system that is gone.
    ~PhysicsTest() override { engine.RemoveSystem(world); }

    platform::Scene& scene() { return engine.ActiveScene(); }

    // Static because it gets no Rigidbody. DynamicBox and TriggerBox start from this and add the
    // one thing that differs.
    platform::SceneObject& StaticBox(const std::string& name, platform::Vec3 pos, platform::Vec3 size,
                                     int layer = 0) {
        auto& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.Node().SetPosition(pos);
        o.AddComponent<platform::BoxCollider>().SetSize(size);
        return o;
    }
    platform::SceneObject& DynamicBox(const std::string& name, platform::Vec3 pos,
                                      platform::Vec3 size = {1, 1, 1}, int layer = 0) {
        auto& o = StaticBox(name, pos, size, layer);
        o.AddComponent<platform::Rigidbody>();
        return o;
    }
    platform::SceneObject& FloatingSphere(const std::string& name, platform::Vec3 pos, float radius = 0.5f) {
        auto& o = scene().CreateObject(name);
        o.Node().SetPosition(pos);
        o.AddComponent<platform::SphereCollider>().SetRadius(radius);
        o.AddComponent<platform::Rigidbody>().SetUseGravity(false);
        return o;
    }
    platform::SceneObject& TriggerBox(const std::string& name, platform::Vec3 pos, platform::Vec3 size,
                                      int layer = 0) {
        auto& o = StaticBox(name, pos, size, layer);
        o.GetComponent<platform::BoxCollider>()->SetTrigger(true);
        return o;
    }

    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.5 seconds is 30 frames, even if the division
        // lands slightly below 30.
        const int frames = static_cast<int>(seconds / Dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Tick(Dt);
    }
    // Ticks until the world has taken exactly n more fixed steps.
    void RunSteps(int n) {
        // The small margin absorbs rounding in the summed times; without it, a FixedTime a hair
        // short of the target would cost one step too many.
        const double until = engine.Time().FixedTime + n * engine.Time().FixedDeltaTime - 1e-6;
        while (engine.Time().FixedTime < until) engine.Tick(Dt);
    }

    platform::Engine engine;
    platform::PhysicsWorld world;
};

}  // namespace tk_test
