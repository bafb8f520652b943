/*
 * Maps entry to Show and exit to Hide, skipping an unset target.
 */
#include "character/TriggerShowHide.h"

#include "presentation/TweenShowHideScale.h"

void TriggerShowHide::OnTriggerEnterHandler() {
    if (_target) _target->Show();
}

void TriggerShowHide::OnTriggerExitHandler() {
    if (_target) _target->Hide();
}
