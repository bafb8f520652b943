/*
 * Folds the enabled canvas groups on an object and its ancestors into one alpha and two flags,
 * working from the outermost group inward.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"

namespace platform {

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& inherited) const {
    // An ignoring group starts from alpha 1 and both flags true: with 0.5 above it and 0.8 of its
    // own, the result is 0.8 instead of 0.4.
    CanvasGroupState base = IgnoreParentGroups ? CanvasGroupState{} : inherited;
    return {base.Alpha * Alpha, base.Interactable && Interactable, base.BlocksRaycasts && BlocksRaycasts};
}

CanvasGroupState CanvasGroup::StateOf(const SceneObject& object) {
    // Collected bottom-up, applied top-down, so ignoreParentGroups cuts off what lies above it.
    thread_local std::vector<const CanvasGroup*> groups;
    groups.clear();
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        for (const auto& c : n->Object().Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->IsEnabled()) groups.push_back(g);
    CanvasGroupState state;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) state = (*it)->Apply(state);
    return state;
}

}  // namespace platform
