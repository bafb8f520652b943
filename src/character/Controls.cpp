#include "character/Controls.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace {
std::unique_ptr<::GameControls>& Shared() {
    static std::unique_ptr<::GameControls> shared;
    return shared;
}
const platform::input::InputSystem* g_builtFor = nullptr;

// The map lives for the process, but its actions are bound to one input system: when that system
// goes away (end of the run, or a test's runtime), the map goes with it.
void DropWhenInputGoes(platform::input::InputSystem& system) {
    if (&system == g_builtFor) Controls::DisposeGameControls();
}
}  // namespace

::GameControls& Controls::GameControls() {
    assert(Shared() && "The shared input map is built by a control component's creation; none ran yet");
    if (!Shared()) return EnsureGameControls();
    return *Shared();
}

bool Controls::HasGameControls() {
    return static_cast<bool>(Shared());
}

::GameControls& Controls::EnsureGameControls() {
    if (!Shared()) {
        auto* input = platform::input::InputSystem::Current();
        assert(input && "An input system must exist before control components are created");
        if (!input) {
            // Fail safe: the controls work against a system of their own that nothing feeds.
            static platform::input::InputSystem orphan;
            platform::Log::Error("No input system exists; the game's controls will not respond");
            input = &orphan;
        }
        static bool subscribed = false;
        if (!subscribed) {
            platform::input::InputSystem::BeforeDestroy().Add(&DropWhenInputGoes);
            subscribed = true;
        }
        Shared() = std::make_unique<::GameControls>(*input);
        g_builtFor = input;
    }
    return *Shared();
}

void Controls::DisposeGameControls() {
    if (!Shared()) return;
    Shared()->Dispose();
    Shared().reset();
    g_builtFor = nullptr;
}

void Controls::Created() {
    EnsureGameControls();
}

void Controls::Enabled() {
    if (HasGameControls()) Shared()->Enable();
}
