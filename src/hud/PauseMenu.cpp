/*
 * Runs the pause menu as a numbered list of rows: 0 resumes, 1 to N are the settings and N + 1
 * quits, so setting i sits on row i + 1. Keys read in Frame and clicks wired in Created both end
 * in Select, Change and Press, and the last two act on _selected. Setting values are not cached
 * here: ChoiceOf reads the settings store each time, Store writes to it and Refresh redraws the
 * labels from it. Open stops game time and the player's actions, and Close starts them again.
 */
#include "hud/PauseMenu.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "character/Controls.h"
#include "platform/app/AppShell.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Texts.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

constexpr platform::Color HighlightOn{1, 0.85f, 0.35f, 0.32f};
constexpr platform::Color HighlightOff{1, 1, 1, 0.06f};

bool Pressed(const platform::input::InputDevice* device, std::string_view control) {
    // A null device or a control the device lacks counts as not pressed, so callers can pass the
    // gamepad without checking that there is one.
    const platform::input::InputControl* c = device ? device->FindControl(control) : nullptr;
    return c && c->WasPressedThisFrame();
}

double AsNumber(const platform::SettingValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    // As written (0.8, not 0.800000011920929), so a script compares with the number it means.
    if (const float* f = std::get_if<float>(&v)) return std::stod(platform::Format("{}", *f));
    // Text has no number. NaN loses the distance comparison in ChoiceOf and tells Describe to list
    // the choice's index instead.
    return std::numeric_limits<double>::quiet_NaN();
}

// "audio.musicVolume" as a dump field a script can name ("audio_musicVolume"): a dot would be
// read as a step into the value.
std::string FieldName(std::string key) {
    for (char& c : key)
        if (c == '.') c = '_';
    return key;
}

}  // namespace

PauseMenu::PauseMenu(PauseMenuDef def)
    : _panel(def.Panel),
      _openButton(def.OpenButton),
      _settings(std::move(def.Settings)),
      _rows(std::move(def.Rows)) {
    // ChoiceOf returns Default as an index without checking it again, so a bad one is caught here:
    // with three choices, -1 or 3 becomes 0.
    for (SettingRow& row : _settings)
        if (row.Choices.empty() || row.Default < 0 || row.Default >= static_cast<int>(row.Choices.size())) {
            platform::Log::Error(
                "Pause menu: setting row '{}' has no choice {} to start from; the first is used", row.Key,
                row.Default);
            row.Default = 0;
        }
    if (_rows.size() != _settings.size() + 2)
        platform::Log::Error("Pause menu: {} rows of widgets for {} rows; rows without widgets show nothing",
                             _rows.size(), _settings.size() + 2);
    // Missing rows are filled with null widgets and extra ones cut, so every row from 0 to
    // RowCount() - 1 can index _rows.
    _rows.resize(_settings.size() + 2);
}

void PauseMenu::Created() {
    for (int row = 0; row < RowCount(); ++row) {
        const PauseMenuRowUI& ui = _rows[static_cast<std::size_t>(row)];
        if (ui.Press)
            SubscribeUntilDestroyed(ui.Press->OnClick, [this, row] {
                // Selecting comes first because Press and Change act on _selected, not on the row
                // that was clicked.
                Select(row);
                Press();
            });
        if (ui.Less)
            SubscribeUntilDestroyed(ui.Less->OnClick, [this, row] {
                Select(row);
                Change(-1);
            });
        if (ui.More)
            SubscribeUntilDestroyed(ui.More->OnClick, [this, row] {
                Select(row);
                Change(+1);
            });
    }
    if (_openButton) SubscribeUntilDestroyed(_openButton->OnClick, [this] { Toggle(); });
    // The panel is hidden directly, since Close returns early while _open is false.
    if (_panel) _panel->SetActive(false);
    Refresh();
}

void PauseMenu::Open() {
    // Without this guard a second Open would save the stopped scale, 0, as the game's own, and
    // Close would leave the game frozen.
    if (_open) return;
    _open = true;
    auto& time = platform::Engine::Current().Time();
    _timeScale = time.TimeScale;
    time.TimeScale = 0;
    // The game's actions rest behind the menu: no strike or jump starts while it is up.
    if (Controls::HasGameControls()) Controls::GameControls().Player.Disable();
    // Each opening starts on Resume; this is set before Refresh so that the right row is lit.
    _selected = 0;
    if (_panel) _panel->SetActive(true);
    Refresh();
    platform::Log::Info("Pause menu opened; the game is paused");
}

void PauseMenu::Close() {
    if (!_open) return;
    _open = false;
    // The scale Open found need not be 1: a game slowed to 0.5 resumes at 0.5.
    platform::Engine::Current().Time().TimeScale = _timeScale;
    if (Controls::HasGameControls()) Controls::GameControls().Player.Enable();
    if (_panel) _panel->SetActive(false);
    platform::Log::Info("Pause menu closed; the game goes on");
}

void PauseMenu::Quit() {
    platform::Log::Info("Quit from the pause menu: saving and closing");
    if (auto* shell = platform::AppShell::Current())
        shell->RequestQuit();
    else
        platform::Log::Warning("Pause menu: no application shell to quit; the game goes on");
}

void PauseMenu::Select(int row) {
    if (RowCount() <= 0) return;
    // Wraps at both ends. C++ gives a negative remainder for a negative row, hence the added
    // RowCount(): with 5 rows, -1 becomes (-1 + 5) % 5 = 4, and 5 becomes 0.
    _selected = (row % RowCount() + RowCount()) % RowCount();
    Refresh();
}

// Text settings need an exact match, while numbers take the nearest choice, so a stored value that
// is not in the table still lands on a row entry. The type of the first choice decides how the
// store is read for the whole row.
int PauseMenu::ChoiceOf(int settingIndex) const {
    const SettingRow& row = _settings[static_cast<std::size_t>(settingIndex)];
    if (!platform::Settings::HasKey(row.Key)) return row.Default;
    const platform::SettingValue& first = row.Choices.front().Value;
    if (std::holds_alternative<std::string>(first)) {
        const std::string stored = platform::Settings::GetString(row.Key, "");
        for (std::size_t i = 0; i < row.Choices.size(); ++i)
            if (const auto* s = std::get_if<std::string>(&row.Choices[i].Value); s && *s == stored)
                return static_cast<int>(i);
        return row.Default;
    }
    // NAN and the lowest int are the fallbacks passed to the store; if either comes back, the row
    // shows its default.
    const double stored = std::holds_alternative<float>(first)
                              ? static_cast<double>(platform::Settings::GetFloat(row.Key, NAN))
                              : platform::Settings::GetInt(row.Key, std::numeric_limits<int>::min());
    if (!std::isfinite(stored) || stored == std::numeric_limits<int>::min()) return row.Default;
    int best = row.Default;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < row.Choices.size(); ++i) {
        const double distance = std::fabs(AsNumber(row.Choices[i].Value) - stored);
        // The comparison is strict, so the earlier of two equally near choices wins: a stored 5
        // between choices 4 and 6 gives 4.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void PauseMenu::Store(int settingIndex, int choice) {
    const SettingRow& row = _settings[static_cast<std::size_t>(settingIndex)];
    const platform::SettingValue& value = row.Choices[static_cast<std::size_t>(choice)].Value;
    if (const int* i = std::get_if<int>(&value))
        platform::Settings::SetInt(row.Key, *i);
    else if (const float* f = std::get_if<float>(&value))
        platform::Settings::SetFloat(row.Key, *f);
    else
        platform::Settings::SetString(row.Key, std::get<std::string>(value));
    // This follows the write so that the new value is in the store when settings are applied;
    // Refresh then rereads it for the label.
    if (auto* shell = platform::AppShell::Current()) shell->ApplySettings();
    Refresh();
}

void PauseMenu::Change(int delta) {
    if (!IsSettingRow(_selected)) return;
    const int index = _selected - 1;
    const int count = static_cast<int>(_settings[static_cast<std::size_t>(index)].Choices.size());
    // Stops at the ends, where Press wraps: on the last of three choices, +1 gives 3, which is
    // clamped back to 2.
    const int choice = std::clamp(ChoiceOf(index) + delta, 0, count - 1);
    // A step that moves nothing is not written, except when the key is absent: then the choice on
    // show is stored even though it did not change.
    if (choice != ChoiceOf(index) ||
        !platform::Settings::HasKey(_settings[static_cast<std::size_t>(index)].Key))
        Store(index, choice);
}

void PauseMenu::Press() {
    if (_selected == 0) {
        Close();
    } else if (_selected == RowCount() - 1) {
        Quit();
    } else {
        const int index = _selected - 1;
        const int count = static_cast<int>(_settings[static_cast<std::size_t>(index)].Choices.size());
        // Wraps round: with three choices, index 2 goes to (2 + 1) % 3 = 0.
        Store(index, (ChoiceOf(index) + 1) % count);
    }
}

void PauseMenu::Refresh() {
    for (int row = 0; row < RowCount(); ++row) {
        const PauseMenuRowUI& ui = _rows[static_cast<std::size_t>(row)];
        if (ui.Highlight) ui.Highlight->Color = row == _selected && _open ? HighlightOn : HighlightOff;
        if (ui.Value && IsSettingRow(row)) {
            const SettingRow& setting = _settings[static_cast<std::size_t>(row - 1)];
            ui.Value->SetText(
                platform::Tr(setting.Choices[static_cast<std::size_t>(ChoiceOf(row - 1))].Text));
        }
    }
}

void PauseMenu::Navigate() {
    auto* input = platform::input::InputSystem::Current();
    if (!input) return;
    const platform::input::InputDevice* keys = &input->Keyboard();
    const platform::input::InputDevice* pad = input->Gamepad();
    // Selection is handled before values and presses, so keys that go down in the same frame act
    // on the new row: down and right together change the setting below.
    if (Pressed(keys, "upArrow") || Pressed(keys, "w") || Pressed(pad, "dpad/up")) Select(_selected - 1);
    if (Pressed(keys, "downArrow") || Pressed(keys, "s") || Pressed(pad, "dpad/down")) Select(_selected + 1);
    if (Pressed(keys, "leftArrow") || Pressed(keys, "a") || Pressed(pad, "dpad/left")) Change(-1);
    if (Pressed(keys, "rightArrow") || Pressed(keys, "d") || Pressed(pad, "dpad/right")) Change(+1);
    // Confirm wins over the pad's back button in the same frame; only one of them runs.
    if (Pressed(keys, "enter") || Pressed(keys, "space") || Pressed(pad, "buttonSouth"))
        Press();
    else if (Pressed(pad, "buttonEast"))
        Close();
}

void PauseMenu::Frame() {
    auto* input = platform::input::InputSystem::Current();
    if (!input) return;
    const bool toggle = Pressed(&input->Keyboard(), "escape") || Pressed(input->Gamepad(), "start");
    // A frame with a toggle skips navigation. Otherwise Enter on Resume together with Esc would
    // close the menu here and Toggle would open it again at once.
    if (_open && !toggle) Navigate();
    if (toggle) Toggle();
}

void PauseMenu::Describe(platform::Description& d) const {
    d.Set("open", _open);
    d.Set("selected", _selected);
    d.Set("selectedRow", _selected == 0 ? std::string("resume")
                         : _selected == RowCount() - 1
                             ? std::string("quit")
                             : _settings[static_cast<std::size_t>(_selected - 1)].Key);
    std::vector<double> values;
    for (int i = 0; i < static_cast<int>(_settings.size()); ++i) {
        const SettingRow& row = _settings[static_cast<std::size_t>(i)];
        const int choice = ChoiceOf(i);
        const platform::SettingValue& value = row.Choices[static_cast<std::size_t>(choice)].Value;
        const double number = AsNumber(value);
        // The list holds numbers only, so a text setting adds its choice index; the text itself
        // goes out under the setting's own field.
        values.push_back(std::isfinite(number) ? number : choice);
        if (std::holds_alternative<std::string>(value))
            d.Set(FieldName(row.Key), std::get<std::string>(value));
        else
            d.Set(FieldName(row.Key), number);
    }
    d.Set("values", std::move(values));
}
