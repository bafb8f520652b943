#pragma once
// The engine's sound: a fixed pool of voices mixed into three named channels (music, effects,
// interface), each with a volume in decibels as a mixer's exposed parameter would have it.
// Positional sounds fade linearly from full at a source's minDistance to silence at its
// maxDistance from the live AudioListener and pan toward its side; with no listener they play
// at full volume. One AudioSystem lives beside the Engine (the Runtime's) and is current while
// it lives; AudioSource, AudioListener and the Audio:: helpers reach it through Current().
//
// Clips are WAV files named "<name>.wav" in the sounds folder (the read-only data folder's
// "sounds"), loaded once on first use. Every sound started is kept in Played() (the newest
// HistoryCapacity), whichever driver plays it, so headless runs and tests can tell what was heard.
// Starting a sound allocates nothing once its clip is loaded.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDriver.h"
#include "platform/core/CurrentInstance.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class AudioListener;
class AudioSource;

enum class AudioChannel : std::uint8_t { Music, Effects, Interface };
inline constexpr int AudioChannelCount = 3;
// "music", "effects", "interface": the channels' parameter names (and their settings keys).
const char* AudioChannelName(AudioChannel channel);
bool AudioChannelByName(std::string_view name, AudioChannel& out);

struct AudioDef {
    enum class Driver { Silent, Device };
    Driver Driver = Driver::Silent;  // a Device that cannot be opened falls back to Silent
    int Voices = 32;
    std::filesystem::path SoundsFolder;  // empty: <read-only data>/sounds
};

// How one sound plays.
struct PlayDef {
    std::shared_ptr<const AudioClip> Clip;
    AudioChannel Channel = AudioChannel::Effects;
    float Volume = 1;  // 0..1, before the channel's volume
    bool Loop = false;
    float SpatialBlend = 0;  // 0 heard alike everywhere .. 1 fully positional
    Vec3 Position{0};        // where it sounds, unless it follows a source
    float MinDistance = 1;   // metres: full volume within
    float MaxDistance = 25;  // metres: silent beyond
    // The voice follows this source's position and stops when the source is disabled.
    const AudioSource* Source = nullptr;
};

// A voice, valid until the voice plays something else.
struct VoiceHandle {
    int Voice = -1;
    std::uint32_t Generation = 0;
    explicit operator bool() const { return Voice >= 0; }
};

struct PlayedSound {
    std::shared_ptr<const AudioClip> Clip;
    AudioChannel Channel = AudioChannel::Effects;
    float Volume = 1;  // as asked
    VoiceMix Mix;      // what the driver was told at the start
    bool Positional = false;
    Vec3 Position{0};
    double Time = 0;  // engine time at the start
};

class AudioSystem final : public EngineSystem {
public:
    static constexpr std::size_t HistoryCapacity = 256;

    AudioSystem(Engine& engine, AudioDef def = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current();

    // "silent" or "device".
    const char* DriverName() const { return _driver->Name(); }

    // The clip "<name>.wav" of the sounds folder (or one added in memory). A missing or unreadable
    // file logs one line naming it and gives null, once per name.
    std::shared_ptr<const AudioClip> Clip(std::string_view name);
    void AddClip(std::shared_ptr<const AudioClip> clip);

    // A null clip or a stolen-from-nobody full pool plays nothing and gives an empty handle.
    VoiceHandle Play(const PlayDef& def);
    void Stop(VoiceHandle handle);
    bool IsPlaying(VoiceHandle handle) const;
    // The gain and pan the voice was last given; silence for a voice that stopped.
    VoiceMix MixOf(VoiceHandle handle) const;
    // Every voice following the source.
    void StopSource(const AudioSource& source);
    bool IsSourcePlaying(const AudioSource& source) const;

    void SetVolumeDb(AudioChannel channel, float decibels);
    // False (and one log line) for a name that is no channel.
    bool SetVolumeDb(std::string_view channelName, float decibels);
    float VolumeDb(AudioChannel channel) const;
    // The channel's linear factor, 10^(dB/20) limited to 0..1.
    float ChannelGain(AudioChannel channel) const;

    // Gain and pan a positional sound at `position` gets now: volume x channel x distance fade.
    VoiceMix MixAt(AudioChannel channel, float volume, float spatialBlend, const Vec3& position,
                   float minDistance, float maxDistance) const;

    std::span<const PlayedSound> Played() const { return _played; }
    void ClearPlayed() { _played.clear(); }
    int PlayingVoices() const;

    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The most recently enabled live listener, or null.
    AudioListener* Listener() const;

    // EngineSystem: advance the driver's clock, follow moving sources and the listener.
    void Animate(float dt) override;

private:
    struct Voice {
        PlayDef Def;
        VoiceMix Mix{0, 0};
        std::uint32_t Generation = 0;
        std::uint64_t StartOrder = 0;
        bool Active = false;
    };

    int PickVoice();
    VoiceMix MixFor(const PlayDef& def) const;
    void Record(const PlayDef& def, VoiceMix mix);

    Engine& _engine;
    AudioDef _def;
    std::unique_ptr<AudioDriver> _driver;
    std::vector<Voice> _voices;
    std::uint64_t _startCounter = 0;
    std::array<float, AudioChannelCount> _volumeDb{};
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> _clips;  // null: failed
    std::vector<PlayedSound> _played;
    std::vector<AudioListener*> _listeners;
    CurrentInstance<AudioSystem> _current{*this};  // last, so it is undone first
};

}  // namespace platform
