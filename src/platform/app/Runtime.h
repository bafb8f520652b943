#pragma once
// The composition root: one Engine with every facility of the engine layer attached in frame
// order. The game executable and the tests both run the game through a Runtime.
//
// The facilities live in one list, made in dependency order (each may use those before it) and
// torn down in reverse once the scenes are gone. Adding a facility is one line in the
// constructor (Runtime.cpp); game code and tools reach it through Get<T>().

#include <cassert>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace net {
class Web;
}

struct RuntimeDef {
    EngineDef Engine{};
    // Settings store file; empty = in memory only (tests that don't care about persistence).
    std::optional<std::filesystem::path> SettingsFile;
    std::optional<std::uint64_t> Seed;
    AudioDef Audio{};  // silent unless the game asks for the sound device
};

class Runtime {
public:
    explicit Runtime(RuntimeDef def = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // The facility of type T, or nullptr if this runtime has none.
    template <class T>
    T* Find() const {
        for (const auto& f : _facilities)
            if (*f->Type == typeid(T)) return static_cast<T*>(f->Object);
        return nullptr;
    }
    template <class T>
    T& Get() const {
        T* found = Find<T>();
        assert(found && "Runtime has no such facility: add it to the list in Runtime's constructor");
        return *found;
    }

    Engine& GetEngine() { return *_engine; }
    input::InputSystem& Input() { return Get<input::InputSystem>(); }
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

    // The settings file's folder is held by another running game; this runtime did not open it.
    bool DataFolderInUse() const { return _folderInUse; }

private:
    struct Facility {
        virtual ~Facility() = default;
        const std::type_info* Type = nullptr;
        void* Object = nullptr;
    };
    template <class T>
    struct Held;
    template <class T>
    struct Attached;

    // A facility owned by the runtime.
    template <class T, class... A>
    T& Add(A&&... args);
    // A facility that also takes part in the frame's phases (an EngineSystem): attached to the
    // engine when added, detached before it is destroyed.
    template <class T, class... A>
    T& AddSystem(A&&... args);

    RuntimeDef _def;
    std::vector<std::unique_ptr<Facility>> _facilities;  // dependency order; torn down in reverse
    Engine* _engine = nullptr;
    std::map<std::string, std::string, std::less<>> _options;
    bool _folderInUse = false;
    CurrentInstance<Runtime> _current{*this};  // last, so it is undone first
};

// A launch option of the current Runtime; nothing without a Runtime or when not given.
std::optional<std::string> LaunchOption(std::string_view name);

}  // namespace platform
