/*
 * Draws a random tier when the player buys, turns it into a pet kind and passes the sale to
 * EggOpener, which later asks the stand for its rarest kind through GetDrop. The lock state
 * decides whether RequestEgg sells at all; the material colours and the three object lists only
 * display it. FirstFrame brings the price and the visuals in line with the configured state, and
 * the trigger handlers then refresh the sign and animate it in and out.
 */
#include "pets/EggStand.h"

#include <algorithm>
#include <utility>

#include "pets/EggOpener.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetItemData.h"
#include "pets/PetItemSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace Tweens = platform::Tweens;
using platform::Color;

namespace {
constexpr Color Black{0, 0, 0, 1};
constexpr Color White{1, 1, 1, 1};
}  // namespace

// Without a separate sign node the notification's own node is scaled. A wrong number of tiers is
// only logged and the list is kept as it is, which is why GetDrop checks its range.
EggStand::EggStand(Def def)
    : _syncedCurrencies(std::move(def.PriceSyncId)),
      _egg(def.Egg),
      _eggTemplate(std::move(def.EggTemplate)),
      _eggMaterial(def.Egg),
      _notification(def.Notification),
      _sign(def.Sign ? def.Sign : (def.Notification ? &def.Notification->Node() : nullptr)),
      _enableOnLocked(std::move(def.EnableOnLocked)),
      _enableOnUnlocked(std::move(def.EnableOnUnlocked)),
      _enableOnReady(std::move(def.EnableOnReady)),
      _popAnimationCurve(std::move(def.PopAnimationCurve)),
      _popAnimationSpeed(std::clamp(def.PopAnimationSpeed, 0.01f, 100.0f)),
      _dropsToRender(std::move(def.DropsToRender)),
      _category(def.Category),
      _isLocked(def.IsLocked) {
    _syncedCurrencies.SetCurrencies(std::move(def.Price));
    if (_dropsToRender.size() != Tiers)
        platform::Log::Warning(
            "EggStand: {} tiers configured where there are {}; missing tiers hatch nothing",
            _dropsToRender.size(), Tiers);
}

int EggStand::TierOf(float v) {
    if (v <= 0.01f) return 4;
    if (v <= 0.06f) return 3;
    if (v <= 0.16f) return 2;
    if (v <= 0.41f) return 1;
    return 0;
}

// Null means either an index outside the list or a tier with no kind set, and callers must handle
// both.
PetItemData* EggStand::GetDrop(int rarityIndex) const {
    if (rarityIndex < 0 || rarityIndex >= static_cast<int>(_dropsToRender.size())) return nullptr;
    return _dropsToRender[static_cast<std::size_t>(rarityIndex)].item;
}

void EggStand::RequestEgg() {
    if (_isLocked) {
        OnTryUnlock.Raise();
        return;
    }
    const int tier = TierOf(platform::Random::Value());
    PetItemData* item = GetDrop(tier);
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    if (!item || !inventory) {
        platform::Log::Warning("EggStand '{}': tier {} has no pet kind; nothing sold", Object().Name(), tier);
        return;
    }
    // Here "full" describes the egg, not the inventory: with 4 of the kind held the egg contains a
    // pet, with 5 it is sold empty, with the empty rarity and no model.
    const bool full = inventory->GetItemCount(*item) < 5;
    const int rarity = full ? static_cast<int>(item->GetItemType()) : EggOpener::EmptyRarity;
    // The item is passed even for an empty egg, and the price's sync id serves as the analytics
    // event name.
    EggOpener::RequestOpenEgg(rarity, this, _eggTemplate, full ? item : nullptr, item, Currencies(),
                              _syncedCurrencies.SyncId, _category);
}

void EggStand::UpdateUI() {
    for (const dropUI& drop : _dropsToRender) {
        if (!drop.item) continue;
        const bool rendered = drop.item->Sprite() != nullptr;
        for (platform::Image* image : {drop.image, drop.colorMask}) {
            // The preview and its mask get the same picture, so the opaque black mask forms a
            // silhouette exactly over the pet. Once the kind is owned the mask turns fully
            // transparent.
            if (!image) continue;
            image->SpriteSheet = rendered ? PetItemSlot::PreviewSheet(*drop.item) : std::string();
            image->Sprite = rendered ? 0 : -1;
        }
        if (drop.image && !rendered) drop.image->Color = {0, 0, 0, 0};
        if (drop.colorMask)
            drop.colorMask->Color =
                PetInventorySystem::HavePetInInventory(*drop.item) ? Color{0, 0, 0, 0} : Color{0, 0, 0, 1};
    }
}

// The argument must be one of the three member lists itself, because the match is by address; a
// copy would switch everything off. For an object in two lists the later one in the loop decides,
// so each object belongs in one list.
void EggStand::ShowOnly(const std::vector<platform::SceneObject*>& shown) {
    for (const auto* list : {&_enableOnLocked, &_enableOnUnlocked, &_enableOnReady})
        for (platform::SceneObject* o : *list)
            if (o) o->SetActive(list == &shown);
}

void EggStand::SetLock() {
    _isLocked = true;
    _eggMaterial.SetColor("_MultColor", Black);
    _eggMaterial.SetColor("_AddColor", Black);
    ShowOnly(_enableOnLocked);
}

void EggStand::SetUnlock() {
    _isLocked = false;
    _eggMaterial.SetColor("_MultColor", White);
    _eggMaterial.SetColor("_AddColor", Black);
    ShowOnly(_enableOnUnlocked);
}

// Changes the look only. _isLocked keeps its value, so a locked stand shown as ready still answers
// a purchase with OnTryUnlock.
void EggStand::SetReady(Color mult, Color add) {
    _eggMaterial.SetColor("_MultColor", mult);
    _eggMaterial.SetColor("_AddColor", add);
    ShowOnly(_enableOnReady);
}

void EggStand::UnlockAnimation() {
    // The tween callbacks outlive this call, so the material is copied into them and not
    // referenced.
    const EggMaterial material = _eggMaterial;
    auto getter = [material](const char* name) {
        return [material, name] { return material.GetColor(name); };
    };
    auto setter = [material](const char* name) {
        return [material, name](const Color& c) { material.SetColor(name, c); };
    };
    // The steps start at 0, 0.3, 0.4 and 1.4 s, and the sequence ends at 2.4 s.
    Tweens::CreateSequence()
        .Append(Tweens::To(getter("_AddColor"), setter("_AddColor"), White, 0.3f))
        .Append(Tweens::To(getter("_MultColor"), setter("_MultColor"), White, 0.1f))
        .AppendInterval(1)
        .Append(Tweens::To(getter("_AddColor"), setter("_AddColor"), Black, 1))
        .SetLink(*this);
    // Selling begins here, 0.8 s in, during the one-second hold; until then the stand still counts
    // as locked.
    Delay(0.8f, [this] { SetUnlock(); });
}

void EggStand::FirstFrame() {
    _syncedCurrencies.Sync();
    // Taken before any pop can run, since PopAnimation changes this scale and needs the original
    // to return to.
    if (_sign) _normalScale = _sign->LocalScale();
    if (_isLocked)
        SetLock();
    else
        SetUnlock();
    UpdateUI();
    if (_notification) _notification->SetActive(false);
}

void EggStand::OnTriggerEnterHandler() {
    OnPlayerEnter.Raise();
    UpdateUI();
    // Entering and leaving share one handle. Stopping the running pop keeps two routines from
    // writing the sign's scale in the same frame.
    StopRoutine(_pop);
    _pop = StartRoutine(PopAnimation(true));
}

void EggStand::OnTriggerExitHandler() {
    StopRoutine(_pop);
    _pop = StartRoutine(PopAnimation(false));
}

platform::Routine EggStand::PopAnimation(bool forward) {
    if (_notification) _notification->SetActive(true);
    float t = 0;
    // At speed 4 the pop lasts about a quarter of a second. Leaving plays the same curve
    // backwards, from 1 down to 0.
    while (t <= 1) {
        t += platform::Time::DeltaTime() * _popAnimationSpeed;
        const float k = _popAnimationCurve.Evaluate(forward ? t : 1 - t);
        if (_sign) _sign->SetLocalScale(_normalScale * k);
        co_await platform::EndOfFrame{};
    }
    // The last step usually overshoots t = 1, so the exact scale is restored here. After a
    // backward pop this also leaves the sign at its normal size for the next entry, just before it
    // is hidden.
    if (_sign) _sign->SetLocalScale(_normalScale);
    if (!forward && _notification) _notification->SetActive(false);
}

void EggStand::Describe(platform::Description& d) const {
    d.Set("locked", _isLocked);
    d.Set("priceSyncId", _syncedCurrencies.SyncId);
    std::vector<double> price;
    for (const auto& c : Currencies()) price.push_back(c ? c->Amount : 0);
    d.Set("price", std::move(price));
    std::string kinds;
    for (const dropUI& drop : _dropsToRender) {
        if (!kinds.empty()) kinds += " ";
        // The dash holds the place of an unset tier, so the position in the list still tells the
        // tier.
        kinds += drop.item ? drop.item->Name() : std::string("-");
    }
    d.Set("kinds", kinds);
    d.Set("category", _category);
    d.Set("signShown", _notification && _notification->ActiveSelf());
}
