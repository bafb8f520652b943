#pragma once
// The composition root: one Engine with every facility of the engine layer attached in frame
// order. The game executable and the tests both run the game through a Runtime.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {

struct RuntimeDef {
    EngineDef engine{};
    // Settings store file; empty = in memory only (tests that don't care about persistence).
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::uint64_t> seed;
    int screenWidth = 1280;
    int screenHeight = 720;
};

class Runtime {
public:
    explicit Runtime(RuntimeDef def = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    Engine& GetEngine() { return *_engine; }
    input::InputSystem& Input() { return *_input; }
    class PhysicsWorld& Physics();
    class TweenSystem& Tweens();

    void Tick(float frameTime) { _engine->Tick(frameTime); }
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f) { _engine->RunFrames(frames, frameTime); }

    int ScreenWidth() const { return _def.screenWidth; }
    int ScreenHeight() const { return _def.screenHeight; }
    void SetScreenSize(int w, int h);

private:
    struct Systems;
    RuntimeDef _def;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<input::InputSystem> _input;
    std::unique_ptr<Systems> _systems;
    bool _ownsSettings = false;
    Runtime* _previous = nullptr;
};

}  // namespace platform
