#pragma once
// The equipped weapon as the skin reads it: which clips play for a dig and for a swing at
// nothing. Either clip may be missing; the skin then keeps its own.

#include "platform/anim/ClipTransition.h"

struct Weapon {
    platform::ClipTransition DigClipTransition;
    platform::ClipTransition HitClipTransition;
};
