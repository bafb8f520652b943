/*
 * Keeps time for voices without making a sound. Start loads a voice with its clip's length,
 * Advance counts it down and IsPlaying reports what is left of it. Progress comes only from
 * Advance, so without those calls a one-shot lasts until it is stopped.
 */
#include <algorithm>
#include <vector>

#include "platform/audio/AudioDriver.h"

namespace platform {
namespace {

// Plays nothing, but a voice lasts as long as its clip would, so "is it still playing" answers
// the same as on a device.
class SilentAudioDriver final : public AudioDriver {
public:
    explicit SilentAudioDriver(int voices) : _voices(static_cast<std::size_t>(std::max(1, voices))) {}

    const char* Name() const override { return "silent"; }
    int VoiceCount() const override { return static_cast<int>(_voices.size()); }

    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop, VoiceMix) override {
        auto& v = _voices[static_cast<std::size_t>(voice)];
        // A null or empty clip has no length and so never counts as playing, even when looped.
        v.Left = clip ? clip->Duration() : 0;
        v.Loop = loop && v.Left > 0;
        v.Playing = v.Left > 0;
    }
    void SetMix(int, VoiceMix) override {}
    void Stop(int voice) override { _voices[static_cast<std::size_t>(voice)].Playing = false; }
    bool IsPlaying(int voice) const override { return _voices[static_cast<std::size_t>(voice)].Playing; }

    // A 0.5 s clip advanced by 0.2 s ends on the third call. Loops are skipped and run until Stop
    // or another Start.
    void Advance(float seconds) override {
        for (auto& v : _voices) {
            if (!v.Playing || v.Loop) continue;
            v.Left -= seconds;
            if (v.Left <= 0) v.Playing = false;
        }
    }

private:
    struct Voice {
        float Left = 0;  // seconds
        bool Loop = false;
        bool Playing = false;
    };
    std::vector<Voice> _voices;
};

}  // namespace

std::unique_ptr<AudioDriver> MakeSilentAudioDriver(int voices) {
    return std::make_unique<SilentAudioDriver>(voices);
}

}  // namespace platform
