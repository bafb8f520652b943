/*
 * Turns the last used input device into a control set and shows the matching canvas groups. Device
 * events arrive in Follow and the stored override in ReadSetting; both call Show when their result
 * changes, and Show alone works out _touchShown from _forced and _kind. The override touches only
 * the on-screen controls, so key or pad hints can be visible beside them.
 */
#include "hud/ControlSet.h"

#include <vector>

#include "platform/app/AppShell.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/store/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/OnScreenControl.h"
#include "platform/ui/UiRaycaster.h"

const char* ControlSetName(ControlSetKind kind) {
    switch (kind) {
        case ControlSetKind::Touch:
            return "touch";
        case ControlSetKind::Keyboard:
            return "keyboard";
        case ControlSetKind::Gamepad:
            return "gamepad";
    }
    return "keyboard";
}

namespace {
void SetShown(const std::vector<platform::CanvasGroup*>& groups, bool shown) {
    for (platform::CanvasGroup* group : groups) {
        if (!group) continue;
        // The three change together: an invisible group that still blocked raycasts would swallow
        // taps meant for what lies under it.
        group->Alpha = shown ? 1.0f : 0.0f;
        group->BlocksRaycasts = shown;
        group->Interactable = shown;
    }
}
}  // namespace

void ControlSet::Enabled() {
    auto* input = platform::input::InputSystem::Current();
    // A phone has its touchscreen from the start; a desktop gets one only when touched.
    _kind = input && input->Touchscreen() ? ControlSetKind::Touch : ControlSetKind::Keyboard;
    // The guess from the touchscreen gives way to the device last used, if there is one.
    if (input) {
        if (platform::input::InputDevice* last = input->LastUsedDevice()) Follow(*last);
        Subscribe(input->DeviceUsed(), this, &ControlSet::Follow);
    }
    if (auto* shell = platform::AppShell::Current())
        Subscribe(shell->SettingsApplied(), this, &ControlSet::ReadSetting);
    // ReadSetting calls Show only when _forced changes, so the first state needs the separate Show
    // after it.
    ReadSetting();
    Show();
}

void ControlSet::Disabled() {
    // Whatever comes next starts from controls that work.
    SetShown(_touchControls, true);
}

void ControlSet::ReadSetting() {
    const int forced = _forced;
    // Starting from -1 means a removed or bad setting hands the controls back to the device.
    _forced = -1;
    if (platform::Settings::HasKey(TouchControlsSettingKey)) {
        const int value = platform::Settings::GetInt(TouchControlsSettingKey, -1);
        if (value == 0 || value == 1) {
            _forced = value;
        } else if (value != _refused) {
            // Remembering the value keeps the regular reads from repeating the warning: 7 is
            // logged once, and again only if another bad value came in between.
            _refused = value;
            platform::Log::Warning(
                "Setting {} is {}; want 1 (always shown) or 0 (never); they follow the device",
                TouchControlsSettingKey, value);
        }
    }
    if (_forced != forced) Show();
}

void ControlSet::Frame() {
    constexpr int ReadEvery = 30;  // frames
    // The counter starts at 0, so the first frame reads at once; after that it is one frame in 30.
    if (--_framesToRead > 0) return;
    _framesToRead = ReadEvery;
    ReadSetting();
}

void ControlSet::Follow(platform::input::InputDevice& device) {
    auto& input = device.System();
    // Whatever is neither the touchscreen nor the gamepad counts as Keyboard, the mouse included.
    ControlSetKind kind = ControlSetKind::Keyboard;
    if (&device == input.Touchscreen())
        kind = ControlSetKind::Touch;
    else if (&device == input.Gamepad())
        kind = ControlSetKind::Gamepad;
    else if (&device == &input.Mouse() && _touchShown && OverOnScreenControl(input))
        return;  // a click on the on-screen Jump is that button's press, not a switch to the desk
    if (kind == _kind) return;
    _kind = kind;
    Show();
}

bool ControlSet::OverOnScreenControl(platform::input::InputSystem& input) const {
    std::vector<platform::UiHit> hits;
    platform::UiRaycaster::RaycastAll(input.Mouse().Position().ReadVec2(), hits);
    if (hits.empty()) return false;
    // Only the first hit counts. Its parents are searched too, because the ray may strike a child
    // graphic while the OnScreenControl sits on a node above it.
    for (platform::SceneNode* n = &hits.front().Object->Node(); n; n = n->Parent())
        if (n->Object().GetComponent<platform::OnScreenControl>()) return true;
    return false;
}

void ControlSet::Show() {
    // A forced 0 or 1 decides alone; at -1 the kind does. With 1 forced and a gamepad in use, the
    // touch controls and the pad hints both show.
    _touchShown = _forced >= 0 ? _forced == 1 : _kind == ControlSetKind::Touch;
    SetShown(_touchControls, _touchShown);
    SetShown(_keyHints, _kind == ControlSetKind::Keyboard);
    SetShown(_padHints, _kind == ControlSetKind::Gamepad);
}

void ControlSet::Describe(platform::Description& d) const {
    d.Set("shown", ControlSetName(_kind));
    d.Set("touchControls", _touchShown);
    d.Set("forced", _forced);
}
