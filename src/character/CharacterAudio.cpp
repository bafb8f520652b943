/*
 * Turns the character's events into one-shot sounds and counts each kind for Describe, even when
 * no clip or source is set. Created finds the character and the source; Enabled then subscribes to
 * the strike events at once and to the take-off event as soon as the jump state exists. Without a
 * character nothing is subscribed.
 */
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
    if (!_character) return;
    // Left true from an earlier enable, this would make SubscribeJump return before subscribing.
    _jumpSubscribed = false;
    Subscribe(_character->OnDig, this, &CharacterAudio::PlayStrike);
    Subscribe(_character->OnHit, this, &CharacterAudio::PlayStrike);
    Subscribe(_character->OnHitIdle, this, &CharacterAudio::PlayStrike);
    // The jump state exists once the character has set itself up, which may come after us.
    if (!_character->CurrentStateName().empty())
        SubscribeJump();
    else
        Subscribe(_character->OnStatesInstalled, this, &CharacterAudio::SubscribeJump);
}

void CharacterAudio::SubscribeJump() {
    // The states may be installed again; one jump sound per take-off all the same.
    if (_jumpSubscribed) return;
    _jumpSubscribed = true;
    // SJump dereferences a pointer that is null until the states are installed, hence the two
    // routes here from Enabled.
    Subscribe(_character->SJump().OnSetupAction, this, &CharacterAudio::PlayJump);
}

void CharacterAudio::PlayStrike() {
    // A whiff comes through the same events as a landed strike, and the flag holds only while the
    // event is raised, so it must be read here, not later.
    if (_character && _character->IsWhiffing()) {
        ++_whooshes;
        if (_source && _whooshClip) _source->PlayOneShot(_whooshClip);
        return;
    }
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
    d.Set("whooshClip", _whooshClip ? _whooshClip->Name() : std::string());
    d.Set("strikes", _strikes);
    d.Set("whooshes", _whooshes);
    d.Set("jumps", _jumps);
}
