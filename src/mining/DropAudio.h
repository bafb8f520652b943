#pragma once
// The sound of a piece bursting out: one of _clips, chosen at random, played once on _source
// in the piece's first frame, and again each time a kept piece appears for a new drop.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

class DropAudio : public platform::Component {
public:
    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    // ---- scene configuration ----
    platform::AudioSource* _source = nullptr;
    std::vector<std::shared_ptr<const platform::AudioClip>> _clips;

private:
    std::shared_ptr<const platform::AudioClip> _played;
    bool _pending = false;
};
