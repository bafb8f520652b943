/*
 * Switches to GameScene by name in the component's first-frame callback.
 */
#include "values/Boot.h"

#include "platform/core/Engine.h"

void Boot::FirstFrame() {
    platform::Engine::Current().LoadScene("GameScene");
}
