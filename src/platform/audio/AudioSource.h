#pragma once
// A sound emitter on a scene object. Play() plays `clip` (stopping what Play started before);
// PlayOneShot plays any clip on top. Positional when spatialBlend > 0: the sound follows the
// object and fades with its distance from the listener. Disabling the source stops its sounds.

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    void Play();
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const;

    void Describe(Description& d) const override;
    void Enabled() override;
    void Disabled() override;

    std::shared_ptr<const AudioClip> clip;
    AudioChannel channel = AudioChannel::Effects;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnEnable = false;
    float spatialBlend = 0;  // 0 heard alike everywhere .. 1 fully positional
    float minDistance = 1;   // metres
    float maxDistance = 25;  // metres

private:
    PlayDef Def(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looping) const;
    VoiceHandle _main;
};

}  // namespace platform
