/*
 * Sells one skin and, once it is owned, puts it on at each interaction instead of selling.
 * Ownership is not stored here: it is asked of the published ISkinCatalogue each time, and with no
 * catalogue the skin counts as not owned and cannot be delivered. A sale goes through the base
 * class, which relies on CanDeliver and Purchase overridden here.
 */
#include "economy/SkinPurchaser.h"

#include <cmath>

#include "economy/ISkinCatalogue.h"
#include "economy/PurchaseController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "values/PurchaseCurrencyDisplay.h"

SkinPurchaser::SkinPurchaser(SkinPurchaserDef def)
    : AbstractPurchaser(std::move(def.Purchaser)),
      _skinId(std::move(def.SkinId)),
      _displayScale(def.DisplayScale),
      _displayOffset(def.DisplayOffset) {
    if (!(std::isfinite(_displayScale) && _displayScale >= 0.01f && _displayScale <= 10)) {
        platform::Log::Error("A skin display scale of {} is not from 0.01 to 10; 0.2 is used", _displayScale);
        _displayScale = 0.2f;
    }
    if (!(std::isfinite(_displayOffset) && std::abs(_displayOffset) <= 5)) {
        platform::Log::Error("A skin display offset of {} m is not from -5 to 5 m; 0 is used",
                             _displayOffset);
        _displayOffset = 0;
    }
}

ISkinCatalogue* SkinPurchaser::Catalogue() {
    return platform::Published<ISkinCatalogue>();
}

bool SkinPurchaser::IsOwned() const {
    ISkinCatalogue* catalogue = Catalogue();
    return catalogue && catalogue->IsSkinOpen(_skinId);
}

// A stand of a skin the catalogue does not know (or with no catalogue) must not take coins.
bool SkinPurchaser::CanDeliver() const {
    ISkinCatalogue* catalogue = Catalogue();
    return catalogue && catalogue->HasSkin(_skinId) && !catalogue->IsSkinOpen(_skinId);
}

void SkinPurchaser::FirstFrame() {
    AbstractPurchaser::FirstFrame();
    UpdatePrice();
}

void SkinPurchaser::UpdatePrice() {
    // This only ever hides the display; a skin that is not owned leaves it as it is.
    if (!IsOwned()) return;
    if (auto* display = Object().GetComponentInChildren<PurchaseCurrencyDisplay>(true))
        display->Object().SetActive(false);
}

void SkinPurchaser::InteractHandler() {
    if (IsOwned()) {
        platform::Log::Info("Character triggered by {}", Object().Name());
        // IsOwned is true only when a catalogue is published, so the pointer is not null here. The
        // base handler is skipped, so OnInteract has to be raised by hand.
        Catalogue()->ApplySkinById(_skinId);
        OnInteract.Raise();
        return;
    }
    AbstractPurchaser::InteractHandler();
}

void SkinPurchaser::Purchase() {
    ISkinCatalogue* catalogue = Catalogue();
    if (!catalogue) return;
    catalogue->OpenSkinById(_skinId);
    // Must follow OpenSkinById: UpdatePrice asks the catalogue about ownership and would return
    // early before the skin is open.
    UpdatePrice();
    catalogue->ApplySkinById(_skinId);
    PurchaseController::ShowPurchasedModel("Skin/" + _skinId, _displayScale, _displayOffset);
}

void SkinPurchaser::Describe(platform::Description& d) const {
    AbstractPurchaser::Describe(d);
    d.Set("skinId", _skinId);
    d.Set("owned", IsOwned());
}
