#pragma once
// A wall that opens for good once bought: its blocking collider goes, the objects of its look
// hide, and the open flag (1 under the price's sync id) is stored in the sale's transaction, so a
// restart finds it open.

#include <optional>
#include <vector>

#include "economy/AbstractPurchaser.h"
#include "values/Demo3d.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

struct PayWallDef {
    AbstractPurchaserDef Purchaser;
    std::vector<platform::SceneObject*> DisableArray = {};  // hidden once open
    platform::Collider* Collider = nullptr;                 // the blocking collider
    std::optional<Demo3d> Reveal = {};                      // shown when bought; unset: no reveal
};

class PayWall : public AbstractPurchaser {
public:
    explicit PayWall(PayWallDef def = {});

    bool IsOpen() const { return _isOpen; }
    void Open();
    bool CanDeliver() const override { return !_isOpen && !SyncId().empty(); }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnPurchased;

protected:
    void Purchase() override;

private:
    std::vector<platform::SceneObject*> _disableArray;
    platform::Collider* _collider = nullptr;
    std::optional<Demo3d> _reveal;
    bool _isOpen = false;
};
