#include "character/Controls.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace {

// The shared map belongs to the scene whose controls built it, and its actions are bound to one
// input system: when that system goes first (a test's runtime, the end of a run), the map goes
// with it while the system still exists.
struct SharedControls {
    std::unique_ptr<platform::input::InputSystem> orphan;  // only when no input system existed
    std::unique_ptr<::GameControls> map;
    platform::Subscription inputGoes;

    ~SharedControls() { Drop(); }
    void Drop() {
        inputGoes.Reset();
        if (map) map->Dispose();
        map.reset();
    }
};

SharedControls* Find() {
    return platform::Engine::HasCurrent() ? platform::Engine::Current().GetContext().Get<SharedControls>()
                                          : nullptr;
}

}  // namespace

::GameControls& Controls::GameControls() {
    assert(HasGameControls() &&
           "The shared input map is built by a control component's creation; none ran yet");
    return EnsureGameControls();
}

bool Controls::HasGameControls() {
    SharedControls* shared = Find();
    return shared && shared->map;
}

::GameControls& Controls::EnsureGameControls() {
    platform::Engine& engine = platform::Engine::Current();
    SharedControls& shared = engine.GetContext().Keep<SharedControls>(engine.ActiveScene());
    if (!shared.map) {
        auto* input = platform::input::InputSystem::Current();
        assert(input && "An input system must exist before control components are created");
        if (!input) {
            // Fail safe: the controls work against a system of their own that nothing feeds.
            platform::Log::Error("No input system exists; the game's controls will not respond");
            if (!shared.orphan) shared.orphan = std::make_unique<platform::input::InputSystem>();
            input = shared.orphan.get();
        }
        shared.map = std::make_unique<::GameControls>(*input);
        shared.inputGoes =
            input->BeforeDestroy().Subscribe([&shared](platform::input::InputSystem&) { shared.Drop(); });
    }
    return *shared.map;
}

void Controls::DisposeGameControls() {
    if (SharedControls* shared = Find()) shared->Drop();
}

void Controls::Created() {
    EnsureGameControls();
}

void Controls::Enabled() {
    if (HasGameControls()) GameControls().Enable();
}
