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

    std::shared_ptr<const AudioClip> Clip;
    AudioChannel Channel = AudioChannel::Effects;
    float Volume = 1;  // 0..1
    bool Loop = false;
    bool PlayOnEnable = false;
    float SpatialBlend = 0;  // 0 heard alike everywhere .. 1 fully positional
    float MinDistance = 1;   // metres
    float MaxDistance = 25;  // metres

private:
    PlayDef Def(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looping) const;
    VoiceHandle _main;
};

}  // namespace platform
