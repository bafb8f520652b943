#pragma once
// The pause menu: Esc or the pad's Start (or the on-screen pause button) opens it over a paused
// game: game time stands still and the player's actions are off until it closes. Its rows are
// Resume, one row per player setting, and Quit. Settings rows come from a table (SettingRow), so a
// further setting is one more entry; each change is written to the settings store and applied at
// once through the application shell. Quit ends the run the way closing the window does: every
// write reaches the store, and the game exits with code 0.
//
// Keys while open: up/down (arrows, W/S, the pad's d-pad) choose a row, left/right change its
// value, Enter/Space (pad A) press it, Esc (pad B or Start) resumes. A pointer clicks the rows'
// buttons.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/store/Settings.h"

namespace platform {
class Button;
class Image;
class Label;
class SceneObject;
}  // namespace platform

// One value a setting may take, with the text the menu shows for it (in English; shown through
// platform::Tr).
struct SettingChoice {
    platform::SettingValue Value;
    std::string Text;
};

// A player setting as a menu row: its store key, its label and the values it steps through.
struct SettingRow {
    std::string Key;
    std::string Label;
    std::vector<SettingChoice> Choices;
    int Default = 0;  // index into Choices while the store has no (readable) value
};

// The widgets of one row, made by the scene builder.
struct PauseMenuRowUI {
    platform::Image* Highlight = nullptr;  // lit while the row is selected
    platform::Label* Value = nullptr;      // a setting's current choice
    platform::Button* Press = nullptr;     // the row itself: Resume, Quit, or a setting's next value
    platform::Button* Less = nullptr;      // a setting's previous value
    platform::Button* More = nullptr;      // a setting's next value
};

struct PauseMenuDef {
    platform::SceneObject* Panel = nullptr;  // shown while open
    platform::Button* OpenButton = nullptr;  // the on-screen pause button
    std::vector<SettingRow> Settings;        // in row order
    std::vector<PauseMenuRowUI> Rows;        // Resume, one per setting, Quit
};

class PauseMenu : public platform::Component {
public:
    explicit PauseMenu(PauseMenuDef def = {});

    bool IsOpen() const { return _open; }
    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    void Quit();

    int RowCount() const { return static_cast<int>(_settings.size()) + 2; }
    int Selected() const { return _selected; }
    void Select(int row);
    // Steps the selected row's setting by `delta` choices (clamped at the ends); nothing on an
    // action row.
    void Change(int delta);
    // Enter on the selected row: Resume, Quit, or the setting's next choice (wrapping round).
    void Press();

    // The choice a setting row shows now (from the store, the nearest choice to a stored number).
    int ChoiceOf(int settingIndex) const;
    const std::vector<SettingRow>& Settings() const { return _settings; }

    void Created() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void Store(int settingIndex, int choice);
    void Refresh();
    void Navigate();
    bool IsSettingRow(int row) const { return row >= 1 && row <= static_cast<int>(_settings.size()); }

    platform::SceneObject* _panel;
    platform::Button* _openButton;
    std::vector<SettingRow> _settings;
    std::vector<PauseMenuRowUI> _rows;
    int _selected = 0;
    bool _open = false;
    float _timeScale = 1;  // the game's, while the menu holds it at 0
};
