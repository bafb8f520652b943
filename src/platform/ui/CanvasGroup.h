#pragma once
// Settings for a whole subtree of UI: alpha multiplies down the hierarchy, and a group that is not
// interactable or does not block raycasts turns that off for everything below it.

#include "platform/core/Component.h"

namespace platform {

class SceneObject;

struct CanvasGroupState {
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

class CanvasGroup : public Component {
public:
    // Combined state of the enabled groups on this object and its ancestors.
    static CanvasGroupState StateOf(const SceneObject& object);
    // Folds this group into the state inherited from above.
    CanvasGroupState Apply(const CanvasGroupState& inherited) const;
    void Describe(Description& d) const override {
        d.Set("alpha", Alpha);
        d.Set("interactable", Interactable);
        d.Set("blocksRaycasts", BlocksRaycasts);
    }

    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;
};

}  // namespace platform
