#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace platform {

AudioClip::AudioClip(AudioClipDef def) : _def(std::move(def)) {
    _def.sampleRate = std::max(1, _def.sampleRate);
    _def.channels = std::clamp(_def.channels, 1, 2);
}

std::size_t AudioClip::Frames() const {
    return _def.samples.size() / static_cast<std::size_t>(_def.channels);
}

float AudioClip::Duration() const {
    return static_cast<float>(Frames()) / static_cast<float>(_def.sampleRate);
}

}  // namespace platform
