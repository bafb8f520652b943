#include "platform/app/Runtime.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/app/AppShell.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/WallClock.h"
#include "platform/net/Web.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Settings.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {

// The settings store file, open while the runtime lives. A second game on the same folder
// leaves the first one's store alone.
class SettingsFile {
public:
    explicit SettingsFile(const std::filesystem::path& file)
        : _owned(Settings::OpenStore(file) != Settings::OpenOutcome::FolderInUse) {}
    ~SettingsFile() {
        if (_owned) Settings::Close();
    }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    bool FolderInUse() const { return !_owned; }

private:
    bool _owned;
};

// Feeds the frame's device changes into the actions before any component's frame step.
class InputDriver final : public EngineSystem {
public:
    explicit InputDriver(input::InputSystem& input, Engine& engine) : _input(input), _engine(engine) {}
    void FrameStart(float) override { _input.Update(_engine.Time().UnscaledTime); }

private:
    input::InputSystem& _input;
    Engine& _engine;
};
}  // namespace

template <class T>
struct Runtime::Held final : Facility {
    template <class... A>
    explicit Held(A&&... args) : Value(std::forward<A>(args)...) {
        Type = &typeid(T);
        Object = &Value;
    }
    T Value;
};

template <class T>
struct Runtime::Attached final : Facility {
    template <class... A>
    explicit Attached(Engine& engine, A&&... args) : Engine(engine), Value(std::forward<A>(args)...) {
        Type = &typeid(T);
        Object = &Value;
        engine.AddSystem(Value);
    }
    ~Attached() override { Engine.RemoveSystem(Value); }
    platform::Engine& Engine;
    T Value;
};

template <class T, class... A>
T& Runtime::Add(A&&... args) {
    auto held = std::make_unique<Held<T>>(std::forward<A>(args)...);
    T& value = held->Value;
    _facilities.push_back(std::move(held));
    return value;
}

template <class T, class... A>
T& Runtime::AddSystem(A&&... args) {
    auto attached = std::make_unique<Attached<T>>(*_engine, std::forward<A>(args)...);
    T& value = attached->Value;
    _facilities.push_back(std::move(attached));
    return value;
}

Runtime::Runtime(RuntimeDef def) : _def(std::move(def)) {
    if (_def.Seed) Random::InitState(*_def.Seed);
    // Dependency order; systems attached to the engine run their phases in this order too.
    if (_def.SettingsFile) _folderInUse = Add<SettingsFile>(*_def.SettingsFile).FolderInUse();
    Add<WallClock>();
    Add<Localization>();
    input::InputSystem& input = Add<input::InputSystem>();
    input::InputSystem::SetCurrent(&input);  // until it is destroyed
    _engine = &Add<Engine>(_def.Engine);
    AddSystem<InputDriver>(input, *_engine);
    AddSystem<net::Web>();
    AddSystem<PhysicsWorld>();
    Add<TweenSystem>(*_engine);                                   // attaches itself
    Add<AnimationSystem>(*_engine);                               // attaches itself
    AudioSystem& audio = Add<AudioSystem>(*_engine, _def.Audio);  // attaches itself
    Add<AppShell>(audio);
}

Runtime::~Runtime() {
    // Scenes first: their components unsubscribe from the facilities while those still exist.
    _engine->UnloadAll();
    while (!_facilities.empty()) _facilities.pop_back();
    // Data assets belong to the run: the next one (or the next test) starts from its own.
    if (_current.Outermost()) Assets::Clear();
}

Runtime* Runtime::Current() {
    return CurrentInstance<Runtime>::Get();
}

PhysicsWorld& Runtime::Physics() {
    return Get<PhysicsWorld>();
}
TweenSystem& Runtime::Tweens() {
    return Get<TweenSystem>();
}
AudioSystem& Runtime::Audio() {
    return Get<AudioSystem>();
}

net::Web& Runtime::Web() {
    return Get<net::Web>();
}

std::optional<std::string> Runtime::Option(std::string_view name) const {
    if (auto it = _options.find(name); it != _options.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> LaunchOption(std::string_view name) {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->Option(name) : std::nullopt;
}

}  // namespace platform
