#pragma once
// Keyboard and gamepad shortcuts for screen controls: each entry runs its action when one of its
// controls goes down ("<Keyboard>/u", "<Gamepad>/select") or one of its buttons is clicked. An
// entry with a Panel runs on keys only while that object is active, so a closed panel's keys do
// nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

struct ShortcutKeysDef {
    struct Shortcut {
        std::string Name;                   // for dumps
        std::vector<std::string> Controls;  // control paths of the input system
        std::function<void()> Action;
        platform::SceneObject* Panel = nullptr;  // set: keys work only while it is active
        std::vector<platform::Button*> Buttons;  // clicks run the action as well
    };
    std::vector<Shortcut> Shortcuts;
};

class ShortcutKeys : public platform::Component {
public:
    explicit ShortcutKeys(ShortcutKeysDef def = {});

    int Pressed(std::size_t shortcut) const { return shortcut < _pressed.size() ? _pressed[shortcut] : 0; }

    void Created() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void Run(std::size_t shortcut);

    std::vector<ShortcutKeysDef::Shortcut> _shortcuts;
    std::vector<bool> _down;  // by shortcut: one of its controls was down last frame
    std::vector<int> _pressed;
};
