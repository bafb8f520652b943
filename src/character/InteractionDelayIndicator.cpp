/*
 * The trigger's start event begins a routine that advances the fill image by frame time. Its exit
 * event stops that routine and restores the idle look. The routine handle ties them together: it
 * is set when a fill starts, cleared when the fill completes or is broken off, and read by
 * IsFilling.
 */
#include "character/InteractionDelayIndicator.h"

#include "character/TriggerInteractionDelayed.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

void InteractionDelayIndicator::Enabled() {
    if (!_delayedTrigger) return;
    Subscribe(_delayedTrigger->OnInteractionStart, this, &InteractionDelayIndicator::ShowInteraction);
    Subscribe(_delayedTrigger->OnTriggerExited, this, &InteractionDelayIndicator::BreakInteraction);
}

void InteractionDelayIndicator::ShowInteraction(float time) {
    SetInteracting(true);
    SetFill(0);
    StopRoutine(_fill);
    _fill = StartRoutine(Fill(time));
}

void InteractionDelayIndicator::BreakInteraction() {
    StopRoutine(_fill);
    _fill = {};
    SetFill(0);
    SetInteracting(false);
}

platform::Routine InteractionDelayIndicator::Fill(float time) {
    float timer = 0;
    if (_fillImage) _fillImage->Object().SetActive(true);
    // With a time of 2, a timer of 0.5 gives a fill of 0.25; a time of 0 skips the loop, so
    // nothing is divided by it.
    while (timer < time) {
        timer += platform::Time::DeltaTime();
        SetFill(timer / time);
        co_await platform::NextFrame{};
    }
    SetFill(1);
    // Keeps the full image up for one frame before the objects switch back.
    co_await platform::NextFrame{};
    _fill = {};
    SetInteracting(false);
}

void InteractionDelayIndicator::SetFill(float amount) {
    if (_fillImage) _fillImage->FillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
}

void InteractionDelayIndicator::SetInteracting(bool on) {
    for (platform::SceneObject* o : _enableOnInteraction)
        if (o) o->SetActive(on);
    for (platform::SceneObject* o : _disableOnInteraction)
        if (o) o->SetActive(!on);
}

void InteractionDelayIndicator::Describe(platform::Description& d) const {
    d.Set("filling", IsFilling());
    d.Set("fill", _fillImage ? _fillImage->FillAmount : 0.0f);
}
