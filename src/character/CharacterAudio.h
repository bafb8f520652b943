#pragma once
// The character's own sounds, beside the Character on its object: a strike for every swing that
// lands, a whoosh for every swing at nothing and a jump at every take-off. They play on the
// character's source.

#include <memory>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {
class AudioSource;
}

class Character;

struct CharacterAudioDef {
    platform::AudioSource* Source = nullptr;                // unset: the source on the own object
    std::shared_ptr<const platform::AudioClip> StrikeClip;  // every swing that lands; unset: silent
    std::shared_ptr<const platform::AudioClip> WhooshClip;  // every swing at nothing; unset: silent
    std::shared_ptr<const platform::AudioClip> JumpClip;    // every take-off; unset: silent
};

class CharacterAudio : public platform::Component {
public:
    explicit CharacterAudio(CharacterAudioDef def = {})
        : _source(def.Source),
          _strikeClip(std::move(def.StrikeClip)),
          _whooshClip(std::move(def.WhooshClip)),
          _jumpClip(std::move(def.JumpClip)) {}

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    void PlayStrike();
    void PlayJump();
    void SubscribeJump();

    platform::AudioSource* _source = nullptr;
    std::shared_ptr<const platform::AudioClip> _strikeClip;
    std::shared_ptr<const platform::AudioClip> _whooshClip;
    std::shared_ptr<const platform::AudioClip> _jumpClip;

    Character* _character = nullptr;
    bool _jumpSubscribed = false;  // since the latest Enabled
    int _strikes = 0;
    int _whooshes = 0;
    int _jumps = 0;
};
