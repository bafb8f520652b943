/*
 * Limits rate and channels at construction, so the divisions below never meet a zero.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace platform {

AudioClip::AudioClip(AudioClipDef def) : _def(std::move(def)) {
    _def.SampleRate = std::max(1, _def.SampleRate);
    _def.Channels = std::clamp(_def.Channels, 1, 2);
}

// An incomplete last frame is not counted: 5 stereo samples give 2 frames.
std::size_t AudioClip::Frames() const {
    return _def.Samples.size() / static_cast<std::size_t>(_def.Channels);
}

float AudioClip::Duration() const {
    return static_cast<float>(Frames()) / static_cast<float>(_def.SampleRate);
}

}  // namespace platform
