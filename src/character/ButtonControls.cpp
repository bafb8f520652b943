/*
 * Turns an input callback into OnPressed, dropping the callback's context.
 */
#include "character/ButtonControls.h"

void ButtonControls::Action(const platform::input::CallbackContext&) {
    OnPressed();
}
