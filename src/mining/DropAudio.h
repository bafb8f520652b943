#pragma once
// The sound of a piece bursting out: one of _clips, chosen at random, played once on _source
// in the piece's first frame, and again each time a kept piece appears for a new drop.

#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

struct DropAudioDef {
    platform::AudioSource* Source = nullptr;
    std::vector<std::shared_ptr<const platform::AudioClip>> Clips;  // one is picked per burst
};

class DropAudio : public platform::Component {
public:
    explicit DropAudio(DropAudioDef def = {}) : _source(def.Source), _clips(std::move(def.Clips)) {}

    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::AudioSource* _source;
    std::vector<std::shared_ptr<const platform::AudioClip>> _clips;
    std::shared_ptr<const platform::AudioClip> _played;
    bool _pending = false;
};
