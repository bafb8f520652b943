#pragma once
// The character's own sounds, beside the Character on its object: a strike for every swing (at a
// diggable or at nothing) and a jump at every take-off. They play on the character's source.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

class Character;

class CharacterAudio : public platform::Component {
public:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Describe(platform::Description& d) const override;

    // ---- scene configuration ----
    platform::AudioSource* _source = nullptr;  // unset: the source on the own object
    std::shared_ptr<const platform::AudioClip> _strikeClip;
    std::shared_ptr<const platform::AudioClip> _jumpClip;

private:
    void PlayStrike();
    void PlayJump();
    void SubscribeJump();

    Character* _character = nullptr;
    bool _subscribed = false;
    bool _jumpSubscribed = false;
    int _strikes = 0;
    int _jumps = 0;
};
