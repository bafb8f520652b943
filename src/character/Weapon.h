#pragma once
// The equipped weapon as the skin reads it: which clips play for a dig and for a swing at
// nothing. Either clip may be missing; the skin then keeps its default.

#include <string>

struct Weapon {
    struct ClipTransition {
        std::string Clip;  // empty: no clip
        float FadeDuration = 0.25f;
        bool HasClip() const { return !Clip.empty(); }
    };

    ClipTransition _digClipTransition;
    ClipTransition _hitClipTransition;
};
