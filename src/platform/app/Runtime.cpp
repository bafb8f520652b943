#include "platform/app/Runtime.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Random.h"
#include "platform/net/Web.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Settings.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {
Runtime* g_runtime = nullptr;

// Feeds the frame's device changes into the actions before any component's frame step.
class InputDriver final : public EngineSystem {
public:
    explicit InputDriver(input::InputSystem& input, Engine& engine) : _input(input), _engine(engine) {}
    void FrameStart(float) override { _input.Update(_engine.Time().unscaledTime); }

private:
    input::InputSystem& _input;
    Engine& _engine;
};
}  // namespace

struct Runtime::Systems {
    std::unique_ptr<InputDriver> input;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<TweenSystem> tweens;
    std::unique_ptr<AnimationSystem> animation;
    std::unique_ptr<net::Web> web;
    std::unique_ptr<AudioSystem> audio;
};

Runtime::Runtime(RuntimeDef def) : _def(std::move(def)) {
    _previous = g_runtime;
    g_runtime = this;
    if (_def.seed) Random::InitState(*_def.seed);
    if (_def.settingsFile) {
        // A second game on the same folder leaves the first one's store alone.
        _folderInUse = Settings::OpenStore(*_def.settingsFile) == Settings::OpenOutcome::FolderInUse;
        _ownsSettings = !_folderInUse;
    }
    _engine = std::make_unique<Engine>(_def.engine);
    _input = std::make_unique<input::InputSystem>();
    input::InputSystem::SetCurrent(_input.get());
    _systems = std::make_unique<Systems>();
    _systems->input = std::make_unique<InputDriver>(*_input, *_engine);
    // Order of systems is the order of their phases within each step of the frame.
    _engine->AddSystem(*_systems->input);
    _systems->web = std::make_unique<net::Web>();
    _engine->AddSystem(*_systems->web);
    _systems->physics = std::make_unique<PhysicsWorld>();
    _engine->AddSystem(*_systems->physics);
    _systems->tweens = std::make_unique<TweenSystem>(*_engine);
    _systems->animation = std::make_unique<AnimationSystem>(*_engine);
    _systems->audio = std::make_unique<AudioSystem>(*_engine, _def.audio);
}

Runtime::~Runtime() {
    // Scenes first: their components unsubscribe from the systems below while those still exist.
    _engine->UnloadAll();
    _systems->audio.reset();
    _systems->animation.reset();
    _systems->tweens.reset();
    _engine->RemoveSystem(*_systems->physics);
    _systems->physics.reset();
    _engine->RemoveSystem(*_systems->web);
    _systems->web.reset();
    _engine->RemoveSystem(*_systems->input);
    _systems.reset();
    _engine.reset();
    if (input::InputSystem::Current() == _input.get()) input::InputSystem::SetCurrent(nullptr);
    _input.reset();
    if (_ownsSettings) Settings::Close();
    g_runtime = _previous;
}

Runtime* Runtime::Current() {
    return g_runtime;
}

PhysicsWorld& Runtime::Physics() {
    return *_systems->physics;
}
TweenSystem& Runtime::Tweens() {
    return *_systems->tweens;
}
AudioSystem& Runtime::Audio() {
    return *_systems->audio;
}

net::Web& Runtime::Web() {
    return *_systems->web;
}

std::optional<std::string> Runtime::Option(std::string_view name) const {
    if (auto it = _options.find(name); it != _options.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> LaunchOption(std::string_view name) {
    return g_runtime ? g_runtime->Option(name) : std::nullopt;
}

void Runtime::SetScreenSize(int w, int h) {
    _def.screenWidth = w;
    _def.screenHeight = h;
}

}  // namespace platform
