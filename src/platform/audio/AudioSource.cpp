#include "platform/audio/AudioSource.h"

namespace platform {

PlayDef AudioSource::Def(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looping) const {
    PlayDef def;
    def.clip = c;
    def.channel = channel;
    def.volume = volume * volumeScale;
    def.loop = looping;
    def.spatialBlend = spatialBlend;
    def.minDistance = minDistance;
    def.maxDistance = maxDistance;
    def.source = this;
    return def;
}

void AudioSource::Play() {
    auto* audio = AudioSystem::Current();
    if (!audio || !IsActiveAndEnabled()) return;
    audio->Stop(_main);
    _main = audio->Play(Def(clip, 1, loop));
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    auto* audio = AudioSystem::Current();
    if (!audio || !IsActiveAndEnabled()) return;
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
    if (playOnEnable) Play();
}

void AudioSource::Disabled() {
    Stop();
}

void AudioSource::Describe(Description& d) const {
    d.Set("clip", clip ? clip->Name() : std::string());
    d.Set("channel", AudioChannelName(channel));
    d.Set("volume", volume);
    d.Set("spatialBlend", spatialBlend);
    d.Set("playing", IsPlaying());
}

}  // namespace platform
