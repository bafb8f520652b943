#include "character/CharacterAudio.h"

#include "character/Character.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void CharacterAudio::Created() {
    _character = GetComponent<Character>();
    if (!_source) _source = GetComponent<platform::AudioSource>();
    if (!_character)
        platform::Log::Warning("CharacterAudio on '{}' has no Character beside it; it stays silent",
                               Object().Name());
    if (!_source)
        platform::Log::Warning("CharacterAudio on '{}' has no AudioSource; it stays silent", Object().Name());
}

void CharacterAudio::Enabled() {
    if (!_character || _subscribed) return;
    _subscribed = true;
    _character->OnDig.Add(this, &CharacterAudio::PlayStrike);
    _character->OnHit.Add(this, &CharacterAudio::PlayStrike);
    _character->OnHitIdle.Add(this, &CharacterAudio::PlayStrike);
    // The jump state exists once the character has set itself up, which may come after us.
    if (!_character->CurrentStateName().empty())
        SubscribeJump();
    else
        _character->OnStatesInstalled.Add(this, &CharacterAudio::SubscribeJump);
}

void CharacterAudio::SubscribeJump() {
    if (_jumpSubscribed || !_subscribed) return;
    _jumpSubscribed = true;
    _character->SJump().OnSetupAction.Add(this, &CharacterAudio::PlayJump);
}

void CharacterAudio::Disabled() {
    if (!_subscribed) return;
    _subscribed = false;
    _character->OnDig.Remove(this, &CharacterAudio::PlayStrike);
    _character->OnHit.Remove(this, &CharacterAudio::PlayStrike);
    _character->OnHitIdle.Remove(this, &CharacterAudio::PlayStrike);
    _character->OnStatesInstalled.Remove(this, &CharacterAudio::SubscribeJump);
    if (_jumpSubscribed) _character->SJump().OnSetupAction.Remove(this, &CharacterAudio::PlayJump);
    _jumpSubscribed = false;
}

void CharacterAudio::PlayStrike() {
    ++_strikes;
    if (_source && _strikeClip) _source->PlayOneShot(_strikeClip);
}

void CharacterAudio::PlayJump() {
    ++_jumps;
    if (_source && _jumpClip) _source->PlayOneShot(_jumpClip);
}

void CharacterAudio::Describe(platform::Description& d) const {
    d.Set("strikeClip", _strikeClip ? _strikeClip->Name() : std::string());
    d.Set("jumpClip", _jumpClip ? _jumpClip->Name() : std::string());
    d.Set("strikes", _strikes);
    d.Set("jumps", _jumps);
}
