/*
 * Enabled only raises a flag; the next Frame lowers it before any other check, so one waking gives
 * at most one sound, and none without a source or clips.
 */
#include "mining/DropAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

void DropAudio::Enabled() {
    _pending = true;
}

void DropAudio::Frame() {
    if (!_pending) return;
    _pending = false;
    if (!_source || _clips.empty()) return;
    const auto& clip =
        _clips[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(_clips.size())))];
    if (!clip) return;
    _source->PlayOneShot(clip);
    _played = clip;
}

void DropAudio::Describe(platform::Description& d) const {
    d.Set("clips", static_cast<int>(_clips.size()));
    d.Set("played", _played ? _played->Name() : std::string());
}
