/*
 * Play takes a voice from a fixed pool, works out its gain and pan, starts it on the driver and
 * logs it in the history. Animate then runs the driver's clock, frees voices that have ended and
 * remixes the positional ones. A voice index is shared between _voices and the driver, and the
 * generation in a handle tells whether that voice still plays the sound the handle was given for.
 * Clips are cached by name, and the last listener added is the one that hears.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/store/Folders.h"

namespace platform {
namespace {

// Indexed by the AudioChannel value, so the order must follow the enum.
constexpr const char* ChannelNames[AudioChannelCount] = {"music", "effects", "interface"};
// Side sounds never go fully into one ear; a fully panned voice sounds like a fault.
constexpr float PanWidth = 0.8f;

}  // namespace

const char* AudioChannelName(AudioChannel channel) {
    return ChannelNames[static_cast<int>(channel)];
}

bool AudioChannelByName(std::string_view name, AudioChannel& out) {
    for (int i = 0; i < AudioChannelCount; ++i)
        if (name == ChannelNames[i]) {
            out = static_cast<AudioChannel>(i);
            return true;
        }
    return false;
}

AudioSystem::AudioSystem(Engine& engine, AudioDef def) : _engine(engine), _def(std::move(def)) {
    if (_def.Driver == AudioDef::Driver::Device) _driver = MakeDeviceAudioDriver(_def.Voices);
    if (!_driver) _driver = MakeSilentAudioDriver(_def.Voices);
    // The pool takes its size from the driver, not from the definition: the silent driver, for
    // one, has at least one voice even when none are asked for.
    _voices.resize(static_cast<std::size_t>(_driver->VoiceCount()));
    // Reserved in full so that Record never has to grow the vector while sounds start.
    _played.reserve(HistoryCapacity);
    _listeners.reserve(4);
    _engine.AddSystem(*this);
}

// Leaves the engine first, so Animate cannot be called on a system that is being taken down.
AudioSystem::~AudioSystem() {
    _engine.RemoveSystem(*this);
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i)
        if (_voices[static_cast<std::size_t>(i)].Active) _driver->Stop(i);
    // Reset by hand because members are destroyed in reverse order: the driver would otherwise go
    // after the voices and the cache that hold its clips.
    _driver.reset();
}

AudioSystem* AudioSystem::Current() {
    return CurrentInstance<AudioSystem>::Get();
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(std::string_view name) {
    if (auto it = _clips.find(std::string(name)); it != _clips.end()) return it->second;
    const auto folder =
        _def.SoundsFolder.empty() ? Folders::ReadOnlyDataPath() / "sounds" : _def.SoundsFolder;
    auto read = ReadWavFile(folder / (std::string(name) + ".wav"));
    std::shared_ptr<const AudioClip> clip;
    if (read.Clip) {
        // Replaces the file stem set by ReadWavFile with the name asked for, so "steps/grass" does
        // not become "grass".
        read.Clip->Name = std::string(name);
        clip = std::make_shared<const AudioClip>(std::move(*read.Clip));
    } else {
        Log::Warning("Sound '{}' is silent: {}", name, read.Error);
    }
    // A failure is stored as null too, so the file is not tried, nor the warning logged, a second
    // time.
    _clips.emplace(std::string(name), clip);
    return clip;
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // Copied before the move below, which leaves clip null.
    const std::string name = clip->Name();
    // Replaces a cached clip or a cached failure. Voices already playing the old clip hold their
    // own reference to it.
    _clips[name] = std::move(clip);
}

// Gives the first free voice, else the one-shot that started longest ago, else -1 when all voices
// loop. With a loop started 7th and one-shots started 9th and 12th, the 9th is cut.
int AudioSystem::PickVoice() {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const Voice& v = _voices[static_cast<std::size_t>(i)];
        if (!v.Active) return i;
        // Looping sounds (music, ambience) are never cut for a new effect.
        if (!v.Def.Loop &&
            (oldest < 0 || v.StartOrder < _voices[static_cast<std::size_t>(oldest)].StartOrder))
            oldest = i;
    }
    return oldest;
}

VoiceHandle AudioSystem::Play(const PlayDef& def) {
    if (!def.Clip) return {};
    const int index = PickVoice();
    if (index < 0) return {};
    Voice& v = _voices[static_cast<std::size_t>(index)];
    if (v.Active) _driver->Stop(index);
    v.Def = def;
    v.Active = true;
    v.StartOrder = ++_startCounter;
    // Makes older handles to this voice stale: after a handle {3, 4}, the next sound on voice 3 is
    // {3, 5}, and Stop on the old handle leaves it alone.
    ++v.Generation;
    // Mixed before the start, so the sound is right from its first sample instead of from the next
    // Animate.
    v.Mix = MixFor(v.Def);
    _driver->Start(index, v.Def.Clip, v.Def.Loop, v.Mix);
    Record(v.Def, v.Mix);
    return {index, v.Generation};
}

void AudioSystem::Record(const PlayDef& def, VoiceMix mix) {
    // Drops the oldest entry first, so the size never passes the reserved capacity.
    if (_played.size() == HistoryCapacity) _played.erase(_played.begin());
    PlayedSound p;
    p.Clip = def.Clip;
    p.Channel = def.Channel;
    p.Volume = def.Volume;
    p.Mix = mix;
    p.Positional = def.SpatialBlend > 0;
    p.Position = def.Source ? def.Source->Node().Position() : def.Position;
    p.Time = _engine.Time().Time;
    _played.push_back(std::move(p));
}

void AudioSystem::Stop(VoiceHandle handle) {
    if (!IsPlaying(handle)) return;
    _driver->Stop(handle.Voice);
    Voice& v = _voices[static_cast<std::size_t>(handle.Voice)];
    v.Active = false;
    // Lets go of the clip now, not when the voice is next used.
    v.Def.Clip.reset();
}

bool AudioSystem::IsPlaying(VoiceHandle handle) const {
    if (handle.Voice < 0 || handle.Voice >= static_cast<int>(_voices.size())) return false;
    const Voice& v = _voices[static_cast<std::size_t>(handle.Voice)];
    // The driver is asked as well, because a voice that ran out stays Active until the next
    // Animate.
    return v.Active && v.Generation == handle.Generation && _driver->IsPlaying(handle.Voice);
}

VoiceMix AudioSystem::MixOf(VoiceHandle handle) const {
    if (!IsPlaying(handle)) return {0, 0};
    return _voices[static_cast<std::size_t>(handle.Voice)].Mix;
}

void AudioSystem::StopSource(const AudioSource& source) {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        Voice& v = _voices[static_cast<std::size_t>(i)];
        if (!v.Active || v.Def.Source != &source) continue;
        _driver->Stop(i);
        v.Active = false;
        v.Def.Clip.reset();
        v.Def.Source = nullptr;
    }
}

bool AudioSystem::IsSourcePlaying(const AudioSource& source) const {
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        const Voice& v = _voices[static_cast<std::size_t>(i)];
        if (v.Active && v.Def.Source == &source && _driver->IsPlaying(i)) return true;
    }
    return false;
}

void AudioSystem::SetVolumeDb(AudioChannel channel, float decibels) {
    _volumeDb[static_cast<std::size_t>(channel)] = decibels;
    // Voices already sounding follow the slider at once.
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        Voice& v = _voices[static_cast<std::size_t>(i)];
        if (!v.Active || v.Def.Channel != channel) continue;
        v.Mix = MixFor(v.Def);
        _driver->SetMix(i, v.Mix);
    }
}

bool AudioSystem::SetVolumeDb(std::string_view channelName, float decibels) {
    AudioChannel channel;
    if (!AudioChannelByName(channelName, channel)) {
        Log::Warning("Audio: there is no channel '{}' (music, effects, interface)", channelName);
        return false;
    }
    SetVolumeDb(channel, decibels);
    return true;
}

float AudioSystem::VolumeDb(AudioChannel channel) const {
    return _volumeDb[static_cast<std::size_t>(channel)];
}

// 0 dB gives 1, -20 dB gives 0.1, and +6 dB would give about 2 but is limited to 1. Minus infinity
// and NaN both give silence.
float AudioSystem::ChannelGain(AudioChannel channel) const {
    const float db = VolumeDb(channel);
    if (!std::isfinite(db)) return db > 0 ? 1.0f : 0.0f;
    return std::clamp(std::pow(10.0f, db / 20.0f), 0.0f, 1.0f);
}

// Gain is volume times channel gain times fade, with the fade weighted by the blend. At 13 m with
// distances 1 and 25, fade is 1 - 12/24 = 0.5; a blend of 1 halves the gain, a blend of 0.5 leaves
// 0.75 of it.
VoiceMix AudioSystem::MixAt(AudioChannel channel, float volume, float spatialBlend, const Vec3& position,
                            float minDistance, float maxDistance) const {
    VoiceMix mix;
    mix.Gain = std::clamp(volume, 0.0f, 1.0f) * ChannelGain(channel);
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const AudioListener* listener = Listener();
    if (blend <= 0 || !listener) return mix;

    const SceneNode& ears = listener->Node();
    const Vec3 offset = position - ears.Position();
    const float distance = glm::length(offset);
    float fade = 1;
    // Tested first, so a maxDistance at or below minDistance gives a hard cut at maxDistance and
    // never a division by zero.
    if (distance >= maxDistance)
        fade = 0;
    else if (distance > minDistance && maxDistance > minDistance)
        fade = 1 - (distance - minDistance) / (maxDistance - minDistance);
    mix.Gain *= 1 - blend + blend * fade;
    // Closer than this the offset has no usable direction, and dividing by its length could give
    // NaN, so the pan stays centred.
    if (distance > 1e-4f)
        mix.Pan = std::clamp(glm::dot(offset / distance, ears.Right()), -1.0f, 1.0f) * PanWidth * blend;
    return mix;
}

VoiceMix AudioSystem::MixFor(const PlayDef& def) const {
    const Vec3 position = def.Source ? def.Source->Node().Position() : def.Position;
    return MixAt(def.Channel, def.Volume, def.SpatialBlend, position, def.MinDistance, def.MaxDistance);
}

int AudioSystem::PlayingVoices() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i)
        if (_voices[static_cast<std::size_t>(i)].Active && _driver->IsPlaying(i)) ++n;
    return n;
}

void AudioSystem::AddListener(AudioListener& listener) {
    _listeners.push_back(&listener);
}

// Erasing keeps the order of the rest, so the one enabled last among them is heard next.
void AudioSystem::RemoveListener(AudioListener& listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), &listener), _listeners.end());
}

AudioListener* AudioSystem::Listener() const {
    return _listeners.empty() ? nullptr : _listeners.back();
}

void AudioSystem::Animate(float) {
    // Advanced before the loop, so a voice that ends in this step is freed in the same step.
    // Unscaled time keeps sounds at normal speed whatever the game's time scale.
    _driver->Advance(_engine.Time().UnscaledDeltaTime);
    for (int i = 0; i < static_cast<int>(_voices.size()); ++i) {
        Voice& v = _voices[static_cast<std::size_t>(i)];
        if (!v.Active) continue;
        if (!_driver->IsPlaying(i)) {
            v.Active = false;
            v.Def.Clip.reset();
            v.Def.Source = nullptr;
            continue;
        }
        // Without a spatial part the mix depends only on volume and channel, and SetVolumeDb
        // already refreshes that.
        if (v.Def.SpatialBlend <= 0) continue;
        v.Mix = MixFor(v.Def);
        _driver->SetMix(i, v.Mix);
    }
}

}  // namespace platform
