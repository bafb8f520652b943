/*
 * Counts each announced arrival and plays the clip when both source and clip are set, so a silent
 * setup still shows its plays in Describe.
 */
#include "mining/DropAppliedAudio.h"

#include "mining/DropToUI.h"
#include "platform/audio/AudioSource.h"

void DropAppliedAudio::Enabled() {
    Subscribe(DropToUI::OnDropApplied(), this, &DropAppliedAudio::Play);
}

void DropAppliedAudio::Play() {
    ++_plays;
    if (_source && _clip) _source->PlayOneShot(_clip);
}

void DropAppliedAudio::Describe(platform::Description& d) const {
    d.Set("clip", _clip ? _clip->Name() : std::string());
    d.Set("plays", _plays);
}
