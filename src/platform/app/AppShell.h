#pragma once
// What the game may ask of the application around it: to end the run (the shell then saves and
// exits as if the window had been closed), and to apply the player's settings at once instead of
// at the next start. The player settings live in the settings store under the keys below; the
// shell reads them at start-up and whenever ApplySettings is called:
//   audio.musicVolume / audio.effectsVolume / audio.interfaceVolume  float 0..1, 1 by default
//   render.shadows       int, 0 swaps the sun's shadow map for blob shadows (SceneRenderer)
//   render.frameRateCap  int frames per second, 0 the display's rate (FramePacer)
//   render.fullscreen    int, 1 full screen, 0 a window
// One lives in each Runtime; game code reaches it through Current().

#include <array>
#include <cstdint>

#include "platform/audio/AudioSystem.h"
#include "platform/core/CurrentInstance.h"
#include "platform/core/Event.h"

namespace platform {

class AppShell {
public:
    static constexpr const char* FullscreenSettingKey = "render.fullscreen";
    // By channel, in AudioChannel order.
    static constexpr std::array<const char*, AudioChannelCount> VolumeSettingKeys = {
        "audio.musicVolume", "audio.effectsVolume", "audio.interfaceVolume"};
    // Below this a volume is silence (the mixer's floor) rather than a very quiet sound.
    static constexpr float SilentDb = -80;

    explicit AppShell(AudioSystem& audio);
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // The current runtime's shell; nullptr without a runtime.
    static AppShell* Current();

    // Ends the run after the current frame, with the exit code a closed window gives.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    // Applies the stored player settings now: the volumes here, the picture settings through
    // SettingsApplied (the window and renderer listen). Counts how often, for pacing loops.
    void ApplySettings();
    Event<>& SettingsApplied() { return _settingsApplied; }
    std::uint64_t SettingsRevision() const { return _revision; }

    // A stored volume, 0..1; a value outside that (or not a number) is logged and reads as 1.
    static float StoredVolume(AudioChannel channel);
    // The mixer's decibels for a linear volume of 0..1.
    static float VolumeToDb(float volume);

private:
    AudioSystem& _audio;
    Event<> _settingsApplied;
    std::uint64_t _revision = 0;
    bool _quitRequested = false;
    CurrentInstance<AppShell> _current{*this};  // last, so it is undone first
};

}  // namespace platform
