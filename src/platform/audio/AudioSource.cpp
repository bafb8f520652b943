/*
 * Packs the component's fields into a PlayDef and starts it on the current AudioSystem. The fields
 * are copied at each start, so a later change of Volume or Loop reaches only the next sound, while
 * the position is read from the node whenever the voice is mixed.
 */
#include "platform/audio/AudioSource.h"

namespace platform {

PlayDef AudioSource::Def(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looping) const {
    PlayDef def;
    def.Clip = c;
    def.Channel = Channel;
    def.Volume = Volume * volumeScale;
    def.Loop = looping;
    def.SpatialBlend = SpatialBlend;
    def.MinDistance = MinDistance;
    def.MaxDistance = MaxDistance;
    def.Source = this;
    return def;
}

void AudioSource::Play() {
    auto* audio = AudioSystem::Current();
    if (!audio || !IsActiveAndEnabled()) return;
    // Stops only the voice of the last Play, so one-shots ring on. A stale handle does nothing.
    audio->Stop(_main);
    _main = audio->Play(Def(Clip, 1, Loop));
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    auto* audio = AudioSystem::Current();
    if (!audio || !IsActiveAndEnabled()) return;
    // The handle is dropped; a one-shot is stopped only together with the source's other voices.
    audio->Play(Def(oneShot, volumeScale, false));
}

void AudioSource::Stop() {
    if (auto* audio = AudioSystem::Current()) audio->StopSource(*this);
    _main = {};
}

bool AudioSource::IsPlaying() const {
    auto* audio = AudioSystem::Current();
    return audio && audio->IsSourcePlaying(*this);
}

void AudioSource::Enabled() {
    if (PlayOnEnable) Play();
}

// Voices keep a plain pointer to this source and read its node, so they must end here.
void AudioSource::Disabled() {
    Stop();
}

void AudioSource::Describe(Description& d) const {
    d.Set("clip", Clip ? Clip->Name() : std::string());
    d.Set("channel", AudioChannelName(Channel));
    d.Set("volume", Volume);
    d.Set("spatialBlend", SpatialBlend);
    d.Set("playing", IsPlaying());
}

}  // namespace platform
