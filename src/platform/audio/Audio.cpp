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
    def.clip = clip;
    def.channel = channel;
    def.volume = volume;
    def.spatialBlend = 1;
    def.position = position;
    return audio->Play(def);
}

}  // namespace platform::Audio
