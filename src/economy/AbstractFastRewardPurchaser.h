#pragma once
// A pickup paid only by a rewarded advert, without a prompt. Its trigger wakes a moment after it
// appears (so it is not taken the instant it drops), and the objects that show it can be taken
// appear with it. Walking in asks for the advert; its reward delivers.

#include <vector>

#include "character/IInteractable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

struct AbstractFastRewardPurchaserDef {
    platform::Collider* Collider = nullptr;  // its trigger
    int InteractionDelayMS = 1000;           // milliseconds before it can be taken, 0..60000
    std::vector<platform::SceneObject*> ActivateOnReady = {};
};

class AbstractFastRewardPurchaser : public platform::Component, public IInteractable {
public:
    explicit AbstractFastRewardPurchaser(AbstractFastRewardPurchaserDef def = {});

    void Interact() override;
    // Whether the delivery can happen now; asked before the advert is shown.
    virtual bool CanDeliver() const { return true; }
    bool IsReady() const { return _ready; }
    bool IsWaitingForReward() const { return _reward.Active(); }

    void Created() override;
    void Describe(platform::Description& d) const override;

protected:
    virtual void Purchase() = 0;

private:
    platform::Collider* _collider = nullptr;
    int _interactionDelayMS = 1000;
    std::vector<platform::SceneObject*> _activateOnReady;
    bool _ready = false;
    platform::Subscription _reward;  // the delivery waiting for the advert; ends with this component
};
