/*
 * Looks up the current AudioSystem anew on each call, so no pointer to it is kept here.
 */
#include "platform/audio/Audio.h"

namespace platform::Audio {

std::shared_ptr<const AudioClip> Clip(std::string_view name) {
    auto* audio = AudioSystem::Current();
    return audio ? audio->Clip(name) : nullptr;
}

VoiceHandle PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, const Vec3& position, float volume,
                            AudioChannel channel) {
    auto* audio = AudioSystem::Current();
    if (!audio) return {};
    PlayDef def;
    def.Clip = clip;
    def.Channel = channel;
    def.Volume = volume;
    // Fully positional but without a Source, so the voice stays at Position; the fade distances
    // keep PlayDef's defaults.
    def.SpatialBlend = 1;
    def.Position = position;
    return audio->Play(def);
}

}  // namespace platform::Audio
