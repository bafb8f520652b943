#pragma once
// What plays the voices of the AudioSystem: the sound device (SDL_mixer, kept private to
// detail/SdlAudioDriver.cpp) or a silent driver that only keeps time, for headless runs and tests.
// Voices are numbered 0..VoiceCount()-1; the AudioSystem decides which voice plays what.

#include <memory>

#include "platform/audio/AudioClip.h"

namespace platform {

struct VoiceMix {
    float Gain = 1;  // 0..1
    float Pan = 0;   // -1 left .. +1 right
};

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    virtual const char* Name() const = 0;
    virtual int VoiceCount() const = 0;
    // Starts clip on voice, replacing whatever the voice played.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop, VoiceMix mix) = 0;
    virtual void SetMix(int voice, VoiceMix mix) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Real seconds passed since the last call; a device plays on its own clock and ignores it.
    virtual void Advance(float /*seconds*/) {}
};

std::unique_ptr<AudioDriver> MakeSilentAudioDriver(int voices);
// Null (with one log line saying why) when no sound device can be opened.
std::unique_ptr<AudioDriver> MakeDeviceAudioDriver(int voices);

}  // namespace platform
