#pragma once
// The wallet's sound each time a drop's icon arrives (DropToUI::OnDropApplied), on _source.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

class DropAppliedAudio : public platform::Component {
public:
    void Enabled() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

    // ---- scene configuration ----
    platform::AudioSource* _source = nullptr;
    std::shared_ptr<const platform::AudioClip> _clip;

private:
    void Play();
    int _plays = 0;
};
