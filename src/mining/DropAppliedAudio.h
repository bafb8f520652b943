/*
 * Replays one clip on an audio source for each announced arrival, once Enabled has subscribed
 * Play.
 */
#pragma once
// The wallet's sound each time a drop's icon arrives (DropToUI::OnDropApplied), on _source.

#include <memory>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

struct DropAppliedAudioDef {
    platform::AudioSource* Source = nullptr;
    std::shared_ptr<const platform::AudioClip> Clip;  // unset: silent
};

class DropAppliedAudio : public platform::Component {
public:
    explicit DropAppliedAudio(DropAppliedAudioDef def = {})
        : _source(def.Source), _clip(std::move(def.Clip)) {}

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    void Play();

    // Not owned: the source has to live as long as Play can be called, while the shared clip is
    // kept alive here.
    platform::AudioSource* _source;
    std::shared_ptr<const platform::AudioClip> _clip;
    int _plays = 0;
};
