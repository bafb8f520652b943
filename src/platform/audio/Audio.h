#pragma once
// Short calls for game code into the current AudioSystem; all of them do nothing (or give null)
// when there is none.

#include <memory>
#include <string_view>

#include "platform/audio/AudioSystem.h"

namespace platform::Audio {

std::shared_ptr<const AudioClip> Clip(std::string_view name);
// A positional one-shot at a fixed point.
VoiceHandle PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, const Vec3& position,
                            float volume = 1, AudioChannel channel = AudioChannel::Effects);

}  // namespace platform::Audio
