#include "character/Controls.h"

#include <cassert>

#include "platform/input/InputSystem.h"

namespace {
std::unique_ptr<::GameControls>& Shared() {
    static std::unique_ptr<::GameControls> shared;
    return shared;
}
}  // namespace

::GameControls& Controls::GameControls() {
    assert(Shared() && "The shared input map is built by a control component's creation; none ran yet");
    if (!Shared()) return EnsureGameControls();
    return *Shared();
}

bool Controls::HasGameControls() { return static_cast<bool>(Shared()); }

::GameControls& Controls::EnsureGameControls() {
    if (!Shared()) {
        auto* input = platform::input::InputSystem::Current();
        assert(input && "An input system must exist before control components are created");
        Shared() = std::make_unique<::GameControls>(*input);
    }
    return *Shared();
}

void Controls::DisposeGameControls() {
    if (!Shared()) return;
    Shared()->Dispose();
    Shared().reset();
}

void Controls::Created() { EnsureGameControls(); }

void Controls::Enabled() {
    if (HasGameControls()) Shared()->Enable();
}
