/*
 * Opens a wall either from the stored flag at the first frame or through a sale. Both paths share
 * Open(), but only Purchase() stores the flag, raises the event, shows the reveal and asks for the
 * advert, so a restored wall opens quietly.
 */
#include "economy/PayWall.h"

#include "economy/PurchaseController.h"
#include "economy/Services.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/store/Settings.h"

PayWall::PayWall(PayWallDef def)
    : AbstractPurchaser(std::move(def.Purchaser)),
      _disableArray(std::move(def.DisableArray)),
      _collider(def.Collider),
      _reveal(std::move(def.Reveal)) {}

void PayWall::FirstFrame() {
    AbstractPurchaser::FirstFrame();
    if (SyncId().empty()) {
        platform::Log::Error("Paywall '{}' has no price sync id, so it cannot remember being bought",
                             Object().Path());
        return;
    }
    if (platform::Settings::GetInt(SyncId(), 0) > 0) Open();
}

void PayWall::Open() {
    _isOpen = true;
    for (platform::SceneObject* o : _disableArray)
        if (o) o->SetActive(false);
    if (_collider) _collider->SetEnabled(false);
}

void PayWall::Purchase() {
    Open();
    // Stored before OnPurchased is raised, so listeners find the wall both open and recorded.
    platform::Settings::SetInt(SyncId(), 1);
    OnPurchased.Raise();
    if (_reveal) PurchaseController::ShowPurchasedModel(*_reveal);
    economy::ShowInterstitialAfterWarning();
}

void PayWall::Describe(platform::Description& d) const {
    AbstractPurchaser::Describe(d);
    d.Set("isOpen", _isOpen);
}
