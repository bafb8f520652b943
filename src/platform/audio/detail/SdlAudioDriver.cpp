// The only place that sees SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioDriver.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
constexpr int DeviceBufferFrames = 1024;  // ~23 ms at 44.1 kHz

// Ties a chunk to Mix_FreeChunk, which also releases the sample buffer the mixer allocated for it.
struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class SdlAudioDriver final : public AudioDriver {
public:
    // The device must be open by now. The count kept is the one Mix_AllocateChannels returns, so
    // VoiceCount reports what the mixer granted.
    explicit SdlAudioDriver(int voices) : _voiceCount(Mix_AllocateChannels(voices)) {}

    ~SdlAudioDriver() override {
        // Halting first: the mixer thread must not read a chunk we free.
        Mix_HaltChannel(-1);
        // Freed by hand here because members are destroyed only after this body, when the mixer
        // would already be closed.
        _chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "device"; }
    int VoiceCount() const override { return _voiceCount; }

    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop, VoiceMix mix) override {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return;
        SetMix(voice, mix);
        if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0)
            Log::Warning("Audio: sound '{}' could not start: {}", clip->Name(), Mix_GetError());
    }

    // Gain 0.5 becomes volume 64 of 128. Pan only weakens the far side: 0 gives 255/255, 0.5 gives
    // 128 left and 255 right, and -1 gives 255 left and 0 right.
    void SetMix(int voice, VoiceMix mix) override {
        Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(mix.Gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        const float pan = std::clamp(mix.Pan, -1.0f, 1.0f);
        const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - pan)));
        const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + pan)));
        Mix_SetPanning(voice, left, right);
    }

    void Stop(int voice) override { Mix_HaltChannel(voice); }
    bool IsPlaying(int voice) const override { return Mix_Playing(voice) != 0; }

private:
    // Converts a clip on its first use and finds it by address afterwards. The map keeps
    // ownership, so the returned pointer holds until the driver is destroyed. A failure is not
    // remembered, so the next start tries again.
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip) return nullptr;
        auto it = _chunks.find(clip.get());
        if (it != _chunks.end()) return it->second.Chunk.get();
        AudioClipDef def{clip->Name(), clip->SampleRate(), clip->Channels(), clip->Samples()};
        // SDL reads this memory in place, so the bytes must outlive the load. The final 1 below
        // makes the loader close the stream.
        const auto bytes = EncodeWav(def);
        // The mixer converts to the device format into a buffer of its own.
        ChunkPtr chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!chunk) {
            Log::Warning("Audio: sound '{}' could not be prepared: {}", clip->Name(), Mix_GetError());
            return nullptr;
        }
        Mix_Chunk* raw = chunk.get();
        // The clip is kept with its chunk so its address cannot be reused by another clip.
        _chunks.emplace(clip.get(), Entry{clip, std::move(chunk)});
        return raw;
    }

    struct Entry {
        std::shared_ptr<const AudioClip> Clip;
        ChunkPtr Chunk;
    };
    int _voiceCount;
    std::unordered_map<const AudioClip*, Entry> _chunks;
};

}  // namespace

// Each failure undoes the steps before it and returns null. On success the driver's destructor
// takes over closing the mixer and the audio subsystem.
std::unique_ptr<AudioDriver> MakeDeviceAudioDriver(int voices) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound device ({}); the game plays silently", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(DeviceRate, AUDIO_S16SYS, DeviceChannels, DeviceBufferFrames) != 0) {
        Log::Warning("Audio: the sound device could not be opened ({}); the game plays silently",
                     Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDriver>(voices);
}

}  // namespace platform
