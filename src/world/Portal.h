#pragma once
// A purchase point that moves the character to its target point once bought. The body is made
// kinematic two frames before the move, so no physics step carries it off between the node and the
// body being set, and dynamic again two frames after. OnExecute marks the moment of the jump.

#include "economy/AbstractPurchaser.h"
#include "platform/core/Event.h"
#include "presentation/ISimpleEvent.h"

namespace platform {
class SceneNode;
}

struct PortalDef {
    AbstractPurchaserDef Purchaser;
    platform::SceneNode* TargetPoint = nullptr;  // where the character lands
};

class Portal : public AbstractPurchaser, public ISimpleEvent {
public:
    explicit Portal(PortalDef def = {});

    platform::Event<>& OnExecute() override { return _onExecute; }
    // Nowhere to go, or a jump already under way: nothing is offered or paid.
    bool CanDeliver() const override { return _targetPoint != nullptr && !_moving; }
    bool Moving() const { return _moving; }
    int Jumps() const { return _jumps; }

    void Describe(platform::Description& d) const override;

protected:
    void Purchase() override;

private:
    platform::Routine Teleport();

    platform::SceneNode* _targetPoint = nullptr;
    platform::Event<> _onExecute;
    bool _moving = false;
    int _jumps = 0;
};
