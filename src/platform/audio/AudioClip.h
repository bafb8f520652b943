#pragma once
// A sound held in memory as 16-bit PCM, interleaved when it has two channels. Clips are shared
// (std::shared_ptr) between sources and the voices playing them, so a clip outlives every voice
// that plays it.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AudioClipDef {
    std::string Name;
    int SampleRate = 22050;  // frames per second
    int Channels = 1;        // 1 mono, 2 stereo
    std::vector<std::int16_t> Samples;
};

class AudioClip {
public:
    explicit AudioClip(AudioClipDef def);

    const std::string& Name() const { return _def.Name; }
    int SampleRate() const { return _def.SampleRate; }
    int Channels() const { return _def.Channels; }
    const std::vector<std::int16_t>& Samples() const { return _def.Samples; }
    std::size_t Frames() const;
    float Duration() const;  // seconds

private:
    AudioClipDef _def;
};

}  // namespace platform
