/*
 * Turns the held state of controls into one run per press, and leads key presses and button clicks
 * alike into Run. The three vectors share one index and are sized once, in the constructor, so
 * _shortcuts must stay declared before the two that take their size from it.
 */
#include "presentation/ShortcutKeys.h"

#include "platform/core/SceneObject.h"
#include "platform/input/InputControl.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

ShortcutKeys::ShortcutKeys(ShortcutKeysDef def)
    : _shortcuts(std::move(def.Shortcuts)), _down(_shortcuts.size(), false), _pressed(_shortcuts.size(), 0) {}

void ShortcutKeys::Created() {
    for (std::size_t i = 0; i < _shortcuts.size(); ++i)
        for (platform::Button* button : _shortcuts[i].Buttons)
            if (button) SubscribeUntilDestroyed(button->OnClick, [this, i] { Run(i); });
}

void ShortcutKeys::Run(std::size_t shortcut) {
    // Counts the run even when the entry has no action.
    ++_pressed[shortcut];
    if (_shortcuts[shortcut].Action) _shortcuts[shortcut].Action();
}

void ShortcutKeys::Frame() {
    auto* input = platform::input::InputSystem::Current();
    if (!input) return;
    for (std::size_t i = 0; i < _shortcuts.size(); ++i) {
        const auto& shortcut = _shortcuts[i];
        bool down = false;
        for (const std::string& path : shortcut.Controls)
            if (const platform::input::InputControl* control = input->FindControl(path))
                down = down || control->IsPressed();
        // An entry's controls share one state: pressing a second while the first is held does not
        // run it again.
        const bool pressed = down && !_down[i];
        // Stored before the panel check, so a key already held when the panel opens must be
        // released and pressed again.
        _down[i] = down;
        if (!pressed) continue;
        if (shortcut.Panel && !shortcut.Panel->ActiveInHierarchy()) continue;
        Run(i);
    }
}

void ShortcutKeys::Describe(platform::Description& d) const {
    for (std::size_t i = 0; i < _shortcuts.size(); ++i) d.Set(_shortcuts[i].Name, _pressed[i]);
}
