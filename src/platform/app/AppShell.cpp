/*
 * Reads each channel's stored linear volume, converts it to decibels for the mixer, then signals
 * subscribers to reread the settings they handle.
 */
#include "platform/app/AppShell.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/Settings.h"

namespace platform {

AppShell::AppShell(AudioSystem& audio) : _audio(audio) {
    // Nobody can have subscribed yet, so this first pass only sets volumes and leaves the revision
    // at 1.
    ApplySettings();
}

AppShell* AppShell::Current() {
    return CurrentInstance<AppShell>::Get();
}

float AppShell::StoredVolume(AudioChannel channel) {
    const char* key = VolumeSettingKeys[static_cast<std::size_t>(channel)];
    if (!Settings::HasKey(key)) return 1;
    const float volume = Settings::GetFloat(key, 1);
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0 && volume <= 1)) {
        Log::Warning("Setting {} is {}, outside 0..1; full volume is used", key, volume);
        return 1;
    }
    return volume;
}

float AppShell::VolumeToDb(float volume) {
    if (!(volume > 0)) return SilentDb;
    // 0.5 gives about -6 dB; 0.00001 would give -100 and is raised to -80.
    return std::fmax(SilentDb, 20 * std::log10(std::fmin(volume, 1.0f)));
}

void AppShell::ApplySettings() {
    for (int i = 0; i < AudioChannelCount; ++i) {
        const auto channel = static_cast<AudioChannel>(i);
        _audio.SetVolumeDb(channel, VolumeToDb(StoredVolume(channel)));
    }
    // Counted before the event, so listeners already see the new revision and volumes.
    ++_revision;
    _settingsApplied.Raise();
}

}  // namespace platform
