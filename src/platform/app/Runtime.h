#pragma once
// The composition root: one Engine with every facility of the engine layer attached in frame
// order. The game executable and the tests both run the game through a Runtime.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace net {
class Web;
}

struct RuntimeDef {
    EngineDef engine{};
    // Settings store file; empty = in memory only (tests that don't care about persistence).
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::uint64_t> seed;
    AudioDef audio{};  // silent unless the game asks for the sound device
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
    AudioSystem& Audio();
    net::Web& Web();
    // Named launch options for the game (command line: "balance-host", "balance-doc", ...);
    // set before the first scene loads.
    std::optional<std::string> Option(std::string_view name) const;
    void SetOption(std::string name, std::string value) { _options[std::move(name)] = std::move(value); }

    void Tick(float frameTime) { _engine->Tick(frameTime); }
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f) { _engine->RunFrames(frames, frameTime); }

    int ScreenWidth() const { return _def.screenWidth; }
    int ScreenHeight() const { return _def.screenHeight; }
    void SetScreenSize(int w, int h);

    // The settings file's folder is held by another running game; this runtime did not open it.
    bool DataFolderInUse() const { return _folderInUse; }

private:
    struct Systems;
    RuntimeDef _def;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<input::InputSystem> _input;
    std::unique_ptr<Systems> _systems;
    std::map<std::string, std::string, std::less<>> _options;
    bool _ownsSettings = false;
    bool _folderInUse = false;
    Runtime* _previous = nullptr;
};

// A launch option of the current Runtime; nothing without a Runtime or when not given.
std::optional<std::string> LaunchOption(std::string_view name);

}  // namespace platform
