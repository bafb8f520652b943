/*
 * Drives the pause menu with simulated keys, a gamepad and the mouse on a running engine, then
 * checks game time, player input, audio volume, stored settings and the quit request. Each test
 * has its own runtime, with the settings file in the fixture's own folder. Start builds the HUD
 * and menu, and Restart ends the runtime and builds a new one on the same file. The input helpers
 * run frames after each press, so a test reads the state once the input has been handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Content.h"
#include "character/Controls.h"
#include "character/InputLockObject.h"
#include "hud/Hud.h"
#include "hud/PauseMenu.h"
#include "platform/app/AppShell.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/store/Settings.h"
#include "platform/store/TempDir.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tk_test {
namespace {

using platform::Vec2;

// Rows count Resume as 0, but ChoiceOf counts the settings alone, so the tests pass MusicRow - 1 =
// 0 for music and ShadowsRow - 1 = 3 for shadows.
constexpr int MusicRow = 1;  // Resume, then the settings in table order
constexpr int ShadowsRow = 4;

// The game screen with its pause menu, on a settings store in a folder of its own, so a test can
// start the game again on the same store.
class PauseMenuTest : public ::testing::Test {
protected:
    static constexpr Vec2 ScreenSize{1280, 720};

    PauseMenuTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        Start();
    }
    // Ends the runtime before any member is destroyed, so the store closes while its folder still
    // exists.
    ~PauseMenuTest() override { runtime.reset(); }

    // Expects no live runtime: make_unique builds the new one before the assignment frees the old,
    // so without the reset in Restart two would have the same store open. It also replaces hud and
    // menu, whose old targets went with the old scene.
    void Start() {
        platform::RuntimeDef def;
        def.SettingsFile = dir.Path() / "settings.db";
        runtime = std::make_unique<platform::Runtime>(def);
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
        auto& scene = runtime->GetEngine().ActiveScene();
        hud = content::BuildHud(scene);
        menu = &content::BuildPauseMenu(scene);
        runtime->RunFrames(3);
    }
    void Restart() {
        runtime.reset();  // closes the store, which waits for its writes
        Start();
    }
    // Every press goes down and up and then gets a frame of its own, so three times means three
    // separate steps and not one held key.
    void Key(const char* key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            runtime->Input().Keyboard().SetKey(key, true);
            runtime->Input().Keyboard().SetKey(key, false);
            runtime->RunFrames(1);
        }
    }
    // Aims at the middle of the object's rectangle on screen. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void Click(const char* path) {
        platform::SceneObject* o = runtime->GetEngine().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto& mouse = runtime->Input().Mouse();
        mouse.SetPosition(o->GetComponent<platform::RectTransform>()->ScreenRect().Center());
        mouse.SetButton(platform::input::MouseButton::Left, true);
        mouse.SetButton(platform::input::MouseButton::Left, false);
        runtime->RunFrames(2);
    }
    double GameTime() { return runtime->GetEngine().Time().Time; }
    float MusicDb() { return runtime->Audio().VolumeDb(platform::AudioChannel::Music); }

    // Declared before runtime and so destroyed after it, because the settings file must outlast
    // the store that uses it.
    TempDir dir;
    std::unique_ptr<platform::Runtime> runtime;
    content::HudParts hud;
    PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, EscapePausesTheGameBehindTheMenuAndEscapeResumesIt) {
    ASSERT_FALSE(menu->IsOpen());
    EXPECT_EQ(InputLockObject::LockCount(), 0);
    Key("escape");
    ASSERT_TRUE(menu->IsOpen());
    const double paused = GameTime();
    runtime->RunFrames(60);
    EXPECT_EQ(GameTime(), paused) << "game time stands still";
    EXPECT_FALSE(Controls::GameControls().Player.enabled()) << "no strike or jump behind the menu";
    EXPECT_TRUE(hud.blocker->Object().ActiveSelf()) << "taps do not reach the game behind it";

    Key("escape");
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(Controls::GameControls().Player.enabled());
    EXPECT_FALSE(hud.blocker->Object().ActiveSelf());
    runtime->RunFrames(30);
    // Thirty frames are 0.5 s. The tolerance is far below one frame (about 0.017 s), so a single
    // frame too many or too few would fail.
    EXPECT_NEAR(GameTime() - paused, 30.0 / 60, 1e-3) << "the frame that closed it was still paused";

    // Resume, by the row and by the pad; Start opens it as Esc does.
    Key("escape");
    // Enter with no arrow key before it closes the menu, so a reopened menu has to start on
    // Resume.
    Key("enter");
    EXPECT_FALSE(menu->IsOpen());
    auto& pad = runtime->Input().AddGamepad();
    pad.SetButton("start", true);
    runtime->RunFrames(1);
    pad.SetButton("start", false);
    runtime->RunFrames(1);
    EXPECT_TRUE(menu->IsOpen());
    pad.SetButton("buttonEast", true);
    runtime->RunFrames(1);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(PauseMenuTest, VolumeAndShadowSettingsApplyAtOnceAndSurviveARestart) {
    EXPECT_NEAR(MusicDb(), 0, 1e-4) << "full volume by default";
    Key("escape");
    Key("downArrow");
    EXPECT_EQ(menu->Selected(), MusicRow);
    // Three steps of a tenth take full volume from 1.0 to 0.7, which is about -3.1 dB. The
    // fallback of -1 below cannot be mistaken for a stored volume.
    Key("leftArrow", 3);
    EXPECT_FLOAT_EQ(platform::Settings::GetFloat("audio.musicVolume", -1), 0.7f);
    EXPECT_NEAR(MusicDb(), 20 * std::log10(0.7f), 1e-3) << "applied at once";

    Key("downArrow", ShadowsRow - MusicRow);
    EXPECT_EQ(menu->Selected(), ShadowsRow);
    Key("leftArrow");
    EXPECT_EQ(platform::Settings::GetInt("render.shadows", -1), 0);
    // The effects volume by the pointer: its "<" button.
    Click("Menu/Panel/Box/audio.effectsVolume/Less");
    EXPECT_FLOAT_EQ(platform::Settings::GetFloat("audio.effectsVolume", -1), 0.9f);

    Restart();
    EXPECT_FALSE(menu->IsOpen());
    // The volume choices lie a tenth apart from 0, so 0.7 is choice 7. The menu is a new object
    // here, so it has to get this from the store.
    EXPECT_EQ(menu->ChoiceOf(MusicRow - 1), 7);
    EXPECT_EQ(menu->ChoiceOf(ShadowsRow - 1), 0);
    EXPECT_NEAR(MusicDb(), 20 * std::log10(0.7f), 1e-3) << "the stored volume is applied at start-up";
    EXPECT_NEAR(runtime->Audio().VolumeDb(platform::AudioChannel::Effects), 20 * std::log10(0.9f), 1e-3);
}

TEST_F(PauseMenuTest, QuitAsksTheShellToEndTheRun) {
    Key("escape");
    Key("upArrow");  // from Resume round to the last row
    EXPECT_EQ(menu->Selected(), menu->RowCount() - 1);
    EXPECT_FALSE(platform::AppShell::Current()->QuitRequested());
    Key("enter");
    EXPECT_TRUE(platform::AppShell::Current()->QuitRequested());
}

TEST_F(PauseMenuTest, AStoredValueOutsideTheChoicesShowsTheNearestAndBadVolumesPlayFull) {
    platform::Settings::SetFloat("audio.musicVolume", 0.33f);
    // 0.33 is 0.03 away from 0.3 but 0.07 from 0.4, so choice 3 is the nearest.
    EXPECT_EQ(menu->ChoiceOf(MusicRow - 1), 3);
    platform::Settings::SetFloat("audio.musicVolume", 7.0f);
    // The value was written past the menu, so the test applies it itself. Taken literally, 7.0
    // would be a gain of about 17 dB; full volume is 0 dB.
    platform::AppShell::Current()->ApplySettings();
    EXPECT_NEAR(MusicDb(), 0, 1e-4) << "a volume outside 0..1 is not obeyed";
    platform::Settings::SetFloat("audio.musicVolume", 0);
    platform::AppShell::Current()->ApplySettings();
    // Zero is within the range, but its logarithm is minus infinity, so silence has a fixed level
    // of its own.
    EXPECT_FLOAT_EQ(MusicDb(), platform::AppShell::SilentDb);
}

// A further setting is one more row of the table, here a text one (the language).
TEST_F(PauseMenuTest, AFurtherSettingIsOneMoreEntryOfTheTable) {
    auto& o = runtime->GetEngine().ActiveScene().CreateObject("Menu2");
    PauseMenuDef def;
    def.Settings = {
        {"ui.language", "Language", {{std::string("en"), "English"}, {std::string("de"), "Deutsch"}}, 0}};
    def.Rows.resize(3);
    auto& extra = o.AddComponent<PauseMenu>(std::move(def));
    extra.Open();
    extra.Select(1);
    // With nothing stored the row stands on choice 0, so one step gives "de"; Press then steps on
    // from the last choice to the first.
    extra.Change(+1);
    EXPECT_EQ(platform::Settings::GetString("ui.language"), "de");
    extra.Press();  // wraps round
    EXPECT_EQ(platform::Settings::GetString("ui.language"), "en");
    extra.Close();
}

}  // namespace
}  // namespace tk_test
