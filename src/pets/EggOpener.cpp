/*
 * Sells and plays the hatching of one egg at a time. RequestOpenEgg stores the request in member
 * fields, and Purchase reads them back once the price is settled, so a later request replaces one
 * still waiting for payment. Purchase counts the egg, may swap in a guaranteed pet, calls OpenEgg
 * to build the models and then puts the pet in the inventory. OpenEgg starts the Hatch routine,
 * which is presentation and advert counting only: the pet is already owned while the egg is still
 * shaking. Created must run before a request, because it publishes the instance that the static
 * entry point looks up.
 */
#include "pets/EggOpener.h"

#include <algorithm>
#include <utility>

#include "economy/PurchaseController.h"
#include "economy/Services.h"
#include "economy/TextAlert.h"
#include "mining/ParticleEffect.h"
#include "pets/EggStand.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetItemData.h"
#include "pets/PetSystemSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace Log = platform::Log;
namespace Tweens = platform::Tweens;
using platform::Vec3;

EggOpener::EggOpener(EggOpenerDef def)
    : _purchaseNameId(std::move(def.PurchaseNameId)),
      _adsInterval(std::move(def.AdsIntervalSyncId), def.AdsInterval),
      _openCamera(def.OpenCamera),
      _particle(def.Particle),
      _emptyParticle(def.EmptyParticle),
      _eggCenter(def.EggCenter),
      _eggTiltDegrees(def.EggTiltDegrees),
      _tiltTime(std::max(0.05f, def.TiltTime)),
      _openerObject(def.OpenerObject),
      _rarityBG(def.RarityBG),
      _raritySprites(std::move(def.RaritySprites)),
      _inventoryButton(def.InventoryButton),
      _shake1Sound(std::move(def.Shake1Sound)),
      _shake2Sound(std::move(def.Shake2Sound)),
      _openEggSound(std::move(def.OpenEggSound)),
      _askForPurchase(std::move(def.AskForPurchase)),
      _showInterstitial(std::move(def.ShowInterstitial)),
      _reportBuy(std::move(def.ReportBuy)),
      _showAlert(std::move(def.ShowAlert)) {
    // The floor of 1 is applied here as well as in the limits, so a configured 0 becomes 1, which
    // means an advert after every completed hatch.
    _adsInterval.Min = 1;
    _adsInterval.Max = 1000;
    if (_adsInterval.Value < 1) _adsInterval.Value = 1;
}

void EggOpener::Created() {
    // Instance() finds this opener through the publication; without it RequestOpenEgg only logs a
    // warning.
    Publish(*this);
    _adsInterval.Sync();
    // The hatching camera draws only the display layer, over the main camera's picture.
    if (_openCamera) {
        // Layer 5 gives the mask 32. OpenEgg and Hatch must move whatever they show onto that
        // layer, or this camera leaves it out.
        _openCamera->SetCullingMask(1u << DisplayLayer);
        _openCamera->SetClearMode(platform::ClearMode::DepthOnly);
        _openCamera->SetDepth(10);
    }
    if (_openerObject) _openerObject->SetActive(false);
}

void EggOpener::RequestOpenEgg(int rarity, EggStand* stand, const std::string& eggTemplate,
                               PetItemData* petModel, PetItemData* item, const CurrencyList& currencies,
                               const std::string& analEvent, int category) {
    EggOpener* self = Instance();
    if (!self) {
        Log::Warning("RequestOpenEgg: no egg opener in the scene; the egg is not sold");
        return;
    }
    // EmptyRarity is a legal value here, so the range is 0 to 5: -1 becomes 0 and 9 becomes 5. For
    // an empty egg petModel is null while item still names the kind that was drawn; Purchase
    // relies on that difference to decide whether a pet is given.
    self->_requestedRarity = std::clamp(rarity, 0, EmptyRarity);
    self->_requestedStand = stand;
    self->_eggModelRequested = eggTemplate;
    self->_dropModelRequested = petModel;
    self->_requestedItem = item;
    self->_analEventName = analEvent;
    self->_category = category;
    self->ShowBackdrop(self->_requestedRarity);
    if (currencies.empty()) {
        self->Purchase(false);
        return;
    }
    if (self->_askForPurchase)
        self->_askForPurchase(*self, currencies);
    else
        PurchaseController::AskForPurchase(*self, &currencies, false);
}

std::string EggOpener::SellerPath() const {
    return Object().Path();
}

// AskForPurchase hands this object to the controller by reference, so the controller is told
// before the object goes away.
void EggOpener::Destroyed() {
    PurchaseController::ForgetSeller(*this);
}

// Tints the backdrop without showing it; Hatch switches it on at the burst. A rarity with no
// configured colour leaves the previous tint in place.
void EggOpener::ShowBackdrop(int rarity) {
    if (!_rarityBG || rarity < 0 || rarity >= static_cast<int>(_raritySprites.size())) return;
    platform::Material& m = _rarityBG->GetMaterial();
    m.BaseColor = _raritySprites[static_cast<std::size_t>(rarity)];
}

void EggOpener::SetInventoryButton(bool interactable) {
    if (_inventoryButton) _inventoryButton->SetEnabled(interactable);
}

// Completes the pending request, whether it was paid or free; the argument makes no difference.
void EggOpener::Purchase(bool) {
    SetInventoryButton(false);
    // Raised before the count goes up, so a handler that reads GetOpenedEggs during the event
    // still gets the previous number.
    _onEggOpened.Raise();
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    // The count includes this egg: with 5 stored, opened is 6 and the guarantee applies. Without
    // an inventory it stays 0, which matches none of the three numbers.
    const int opened = inventory ? inventory->GetOpenedEggs() + 1 : 0;
    if (inventory) inventory->SetOpenedEggs(opened);
    bool guaranteed = false;
    if (opened == 6 || opened == 12 || opened == 20) {
        // Tier 4 is the stand's rarest. The swap replaces the item, the model and the backdrop
        // together, so it also turns an egg that was requested as empty into one with a pet. A
        // stand with no kind in that tier keeps the original request.
        if (PetItemData* rarest = _requestedStand ? _requestedStand->GetDrop(4) : nullptr) {
            guaranteed = true;
            _requestedItem = rarest;
            _requestedRarity = static_cast<int>(rarest->GetItemType());
            ShowBackdrop(4);
            _dropModelRequested = rarest;
        }
    }
    OpenEgg(_eggModelRequested, _dropModelRequested);
    // An empty egg still has _requestedItem set, so the drop model is what decides whether a pet
    // is added.
    if ((guaranteed || _dropModelRequested) && _requestedItem && inventory) {
        Log::Info("Add item {}", _requestedItem->ObjectName());
        _lastHatched = _requestedItem;
        inventory->AddPet(*_requestedItem);
    } else {
        _lastHatched = nullptr;
    }
    if (_reportBuy)
        _reportBuy(_analEventName);
    else
        economy::ReportBuy(_analEventName);
}

// Replaces the models of the previous hatching and restarts the routine. It sells nothing and
// leaves the inventory alone; that is Purchase's part.
void EggOpener::OpenEgg(const std::string& eggTemplate, PetItemData* petModel) {
    platform::Scene& scene = Object().GetScene();
    if (_currentEgg) scene.Destroy(*_currentEgg);
    if (_currentDrop) scene.Destroy(*_currentDrop);
    _currentEgg = _currentDrop = nullptr;
    platform::SceneObject* center = _eggCenter ? &_eggCenter->Object() : &Object();
    _currentEgg =
        eggTemplate.empty() ? nullptr : platform::Templates::Instantiate(scene, eggTemplate, center);
    // No kind, or a kind without a template, leaves _currentDrop null, and Hatch then takes its
    // empty-egg ending.
    if (petModel && !petModel->Model().Template().empty()) {
        _currentDrop = platform::Templates::Instantiate(scene, petModel->Model().Template(), center);
        if (_currentDrop) _currentDrop->SetActive(false);
    }
    const Vec3 origin = center->Node().Position();
    if (_currentEgg) {
        _currentEgg->Node().SetPosition(origin + Vec3(0, -2, 0));
        _currentEgg->SetLayerRecursively(DisplayLayer);
    }
    if (_currentDrop) {
        _currentDrop->Node().SetPosition(origin);
        // Hatch takes this reduced scale as the pet's base size and sets its own positions, so a
        // template of scale 1 enters the routine at 0.55.
        _currentDrop->Node().SetLocalScale(_currentDrop->Node().LocalScale() * PetScale);
        _currentDrop->Node().SetPosition(_currentDrop->Node().Position() + Vec3(0, PetScale, 0));
        _currentDrop->SetLayerRecursively(DisplayLayer);
    }
    // The earlier routine may still hold a pointer to the egg destroyed above, so it is stopped in
    // this same call, before it could resume.
    StopRoutine(_hatching);
    _hatching = StartRoutine(Hatch());
}

platform::Routine EggOpener::Hatch() {
    _busy = true;
    // The backdrop already carries the rarity's colour, so showing it before the burst would give
    // the result away.
    if (_rarityBG) _rarityBG->Object().SetActive(false);
    PetSystemSettings::OpenEgg(false);
    SetInventoryButton(false);
    if (_openerObject) _openerObject->SetActive(true);
    platform::SceneObject* egg = _currentEgg;
    const Vec3 center = _eggCenter ? _eggCenter->Position() : Node().Position();

    float timer = 0;
    // The egg starts 2 units below the centre and covers a growing share of the remaining distance
    // each frame: 0.2 of it at 0.1 s, 0.5 at 0.25 s. The last pass has timer at 0.5 or more, so
    // the factor is 1 and the egg lands exactly on the centre at any frame rate.
    while (egg && timer < 0.5f) {
        timer += platform::Time::DeltaTime();
        const Vec3 p = egg->Node().Position();
        egg->Node().SetPosition(p + (center - p) * std::clamp(timer * 2, 0.0f, 1.0f));
        co_await platform::EndOfFrame{};
    }
    for (int shake = 0; shake < 2 && egg; ++shake) {
        const auto& sound = shake == 0 ? _shake1Sound : _shake2Sound;
        if (sound) sound();
        const float tilt = shake == 0 ? _eggTiltDegrees : -_eggTiltDegrees;
        // The second shake tilts the opposite way. The tweens are linked to the egg because
        // OpenEgg can destroy it halfway through.
        platform::Tween turn = Tweens::RotateLocal(egg->Node(), {-90, 0, tilt}, _tiltTime)
                                   .SetEase(platform::Ease::OutElastic)
                                   .SetLink(*egg);
        // Two yoyo loops of half the tilt time last as long as the turn: with 0.6 s the stretch
        // takes 0.3 s out and 0.3 s back.
        Tweens::ScaleAxis(egg->Node(), 2, 2, _tiltTime * 0.5f)
            .SetEase(platform::Ease::InOutCubic)
            .SetLoops(2, platform::LoopType::Yoyo)
            .SetLink(*egg);
        co_await platform::WaitWhile{[turn] { return turn.IsActive(); }};
    }
    // The egg first shrinks to exactly 0.5, as the factor reaches 1 at half a second. The swelling
    // toward 2 is cut off after about 0.1 s: a single frame of that length has factor 0.2 and only
    // brings 0.5 to 0.8 before the egg is hidden.
    for (int phase = 0; phase < 2 && egg; ++phase) {
        if (phase == 1 && _openEggSound) _openEggSound();
        const float length = phase == 0 ? 0.5f : 0.1f;
        const Vec3 goal = phase == 0 ? Vec3(0.5f) : Vec3(2);
        timer = 0;
        while (timer < length) {
            timer += platform::Time::DeltaTime();
            const Vec3 s = egg->Node().LocalScale();
            egg->Node().SetLocalScale(s + (goal - s) * std::clamp(timer * 2, 0.0f, 1.0f));
            co_await platform::EndOfFrame{};
        }
    }
    if (egg) egg->SetActive(false);
    if (_particle) {
        _particle->Object().SetActive(true);
        _particle->Object().SetLayerRecursively(DisplayLayer);
    }
    if (_rarityBG) _rarityBG->Object().SetActive(true);
    co_await platform::WaitForSeconds{0.07f};
    if (_currentDrop) {
        // The pet flies up out of the shell and grows to its size.
        platform::SceneObject* pet = _currentDrop;
        pet->SetActive(true);
        // The base size is read before the shrink. With 0.55 from OpenEgg the pet starts at 0.11
        // and grows to 0.715.
        const Vec3 scale = pet->Node().LocalScale();
        pet->Node().SetLocalScale(scale * 0.2f);
        pet->Node().SetPosition(center + Vec3(0, -0.9f, 0));
        Tweens::ScaleTo(pet->Node(), scale * 1.3f, 0.45f).SetEase(platform::Ease::OutBack).SetLink(*pet);
        // Its feet end a little below the centre, so the whole pet stands in the middle of the view.
        Tweens::Move(pet->Node(), center + Vec3(0, -0.55f, 0), 0.45f)
            .SetEase(platform::Ease::OutCubic)
            .SetLink(*pet);
        Tweens::RotateLocal(pet->Node(), {0, 360, 0}, 1.6f).SetLink(*pet);
        if (_requestedItem && PurchaseController::Instance()) {
            const PetInventorySystem* inventory = PetInventorySystem::Instance();
            PurchaseController::ShowPurchasedModel(
                _requestedItem->Model().Template(), 0.45f,
                inventory ? inventory->GetRarityColor(static_cast<int>(_requestedItem->GetItemType()))
                          : platform::Color{1, 1, 1, 1},
                -0.75f);
        }
        // As long as the full turn, the longest of the three tweens, so the pet finishes spinning
        // before the scene closes.
        co_await platform::WaitForSeconds{1.6f};
    } else {
        if (_emptyParticle) {
            _emptyParticle->Object().SetActive(true);
            _emptyParticle->Object().SetLayerRecursively(DisplayLayer);
        }
        if (_showAlert)
            _showAlert("Egg.empty");
        else
            TextAlert::ShowAlert(economy::Localized("Egg.empty"));
        co_await platform::WaitForSeconds{2};
    }
    // Undoes the settings made at the start of the routine. The scene is closed and no longer busy
    // before the advert delay begins.
    SetInventoryButton(true);
    if (_openerObject) _openerObject->SetActive(false);
    PetSystemSettings::OpenEgg(true);
    _busy = false;
    co_await platform::WaitForSeconds{1.5f};
    // With an interval of 3 the counter goes to 1, then 2, and the third completed hatch shows the
    // advert and resets it to 0.
    if (++_adsDelayCounter >= _adsInterval.Value) {
        _adsDelayCounter = 0;
        if (_showInterstitial)
            _showInterstitial();
        else
            economy::ShowInterstitial();
    }
}

void EggOpener::Describe(platform::Description& d) const {
    d.Set("busy", _busy);
    d.Set("requested", _requestedItem ? _requestedItem->Name() : std::string());
    d.Set("requestedRarity", _requestedRarity);
    // Empty after an egg without a pet, since Purchase clears it, while "requested" still names
    // the drawn kind.
    d.Set("lastHatched", _lastHatched ? _lastHatched->Name() : std::string());
    const PetInventorySystem* inventory = PetInventorySystem::Instance();
    d.Set("openedEggs", inventory ? inventory->GetOpenedEggs() : 0);
    d.Set("adsDelayCounter", _adsDelayCounter);
    d.Set("adsInterval", _adsInterval.Value);
}
