/*
 * Narrows an animator's stream of named clip events down to one: ClipEvent drops other names, and
 * EventAttack counts the match before raising OnAttack.
 */
#include "tutorial/TutorialGidEventListener.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

TutorialGidEventListener::TutorialGidEventListener(TutorialGidEventListenerDef def)
    : _animator(def.Animator) {}

void TutorialGidEventListener::Created() {
    if (!_animator) _animator = GetComponent<platform::Animator>();
    // With no animator found nothing is subscribed, and OnAttack then fires only through direct
    // calls to EventAttack.
    if (_animator)
        SubscribeUntilDestroyed(_animator->OnAnimationEvent, this, &TutorialGidEventListener::ClipEvent);
}

void TutorialGidEventListener::ClipEvent(const std::string& name) {
    if (name == AttackEventName) EventAttack();
}

void TutorialGidEventListener::EventAttack() {
    ++_attacksRelayed;
    OnAttack.Raise();
}

void TutorialGidEventListener::Describe(platform::Description& d) const {
    d.Set("hasAnimator", _animator != nullptr);
    d.Set("attacksRelayed", _attacksRelayed);
}
