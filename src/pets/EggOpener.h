#pragma once
// The one hatching scene: a stand's request waits here until the egg is paid for, then a copy of
// the egg rises in front of the camera (an overlay camera that sees only the display layer),
// shakes twice, bursts over the rarity's backdrop and lets the pet fly out into the inventory.
// Every 6th, 12th and 20th egg ever opened hatches the stand's rarest kind. An interstitial
// advert follows every _adsInterval eggs.

#include <functional>
#include <string>
#include <vector>

#include "economy/IPurchaserBase.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "values/Currency.h"
#include "values/SyncVariable.h"

namespace platform {
class Camera;
class MeshRenderer;
class SceneNode;
class SceneObject;
}  // namespace platform
class EggOpener;
class EggStand;
class ParticleEffect;
class PetItemData;

struct EggOpenerDef {
    std::string PurchaseNameId{};                      // localisation key of the egg's name in the prompt
    std::string AdsIntervalSyncId{"egg.adsInterval"};  // eggs between two interstitials (1..1000)
    int AdsInterval = 3;
    platform::Camera* OpenCamera = nullptr;          // the hatching scene's overlay camera
    ParticleEffect* Particle = nullptr;              // burst of a hatched egg
    ParticleEffect* EmptyParticle = nullptr;         // burst of an empty one
    platform::SceneNode* EggCenter = nullptr;        // where the egg is shown
    float EggTiltDegrees = 25;                       // degrees of each shake
    float TiltTime = 0.6f;                           // seconds of each shake
    platform::SceneObject* OpenerObject = nullptr;   // the scene's root, shown only while hatching
    platform::MeshRenderer* RarityBG = nullptr;      // the backdrop behind the pet
    std::vector<platform::Color> RaritySprites{};    // backdrops by rarity 0..4, then 5 for an empty egg
    platform::Component* InventoryButton = nullptr;  // switched off while an egg opens
    std::function<void()> Shake1Sound{}, Shake2Sound{}, OpenEggSound{};
    // Where the opener meets the purchase prompt, the adverts, analytics and the alerts; unset,
    // the game's own (PurchaseController::AskForPurchase, an interstitial, the Buy event, TextAlert).
    std::function<void(EggOpener&, const CurrencyList&)> AskForPurchase{};
    std::function<void()> ShowInterstitial{};
    std::function<void(const std::string& syncId)> ReportBuy{};
    std::function<void(const std::string& textId)> ShowAlert{};
};

class EggOpener : public platform::Component, public IPurchaserBase {
public:
    static constexpr int EmptyRarity = 5;
    static constexpr int DisplayLayer = 5;
    static constexpr float PetScale = 0.55f;

    explicit EggOpener(EggOpenerDef def = {});

    static EggOpener* Instance() { return platform::Published<EggOpener>(); }

    // The prompt's view of the seller.
    const std::string& OverridePurchaseText() const override { return _overridePurchaseText; }
    const std::string& PurchaseNameId() const override { return _purchaseNameId; }
    std::string SellerPath() const override;

    // eggTemplate: the egg's model; petModel the kind whose model hatches, null for an empty egg.
    // A free egg (no price entry) opens at once, without a prompt.
    static void RequestOpenEgg(int rarity, EggStand* stand, const std::string& eggTemplate,
                               PetItemData* petModel, PetItemData* item, const CurrencyList& currencies,
                               const std::string& analEvent, int category);
    // The prompt has been paid.
    void Purchase(bool isRewarded) override;
    void OpenEgg(const std::string& eggTemplate, PetItemData* petModel);
    void CloseEgg() {}

    bool Busy() const { return _busy; }
    PetItemData* RequestedItem() const { return _requestedItem; }
    PetItemData* LastHatched() const { return _lastHatched; }
    int AdsDelayCounter() const { return _adsDelayCounter; }
    int AdsInterval() const { return _adsInterval.Value; }
    platform::SceneObject* CurrentEgg() const { return _currentEgg; }
    platform::SceneObject* CurrentDrop() const { return _currentDrop; }

    static platform::Event<>& OnEggOpened() {
        return platform::PublishedEvent<EggOpener, platform::Event<>, &EggOpener::_onEggOpened>();
    }

    void Created() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine Hatch();
    void ShowBackdrop(int rarity);
    void SetInventoryButton(bool interactable);

    std::string _purchaseNameId;
    std::string _overridePurchaseText;
    IntSync _adsInterval;
    int _adsDelayCounter = 0;
    platform::Camera* _openCamera;
    ParticleEffect* _particle;
    ParticleEffect* _emptyParticle;
    platform::SceneNode* _eggCenter;
    float _eggTiltDegrees;
    float _tiltTime;
    platform::SceneObject* _openerObject;
    platform::MeshRenderer* _rarityBG;
    std::vector<platform::Color> _raritySprites;
    platform::Component* _inventoryButton;
    std::function<void()> _shake1Sound, _shake2Sound, _openEggSound;
    std::function<void(EggOpener&, const CurrencyList&)> _askForPurchase;
    std::function<void()> _showInterstitial;
    std::function<void(const std::string&)> _reportBuy;
    std::function<void(const std::string&)> _showAlert;

    // The pending request.
    std::string _eggModelRequested;
    PetItemData* _dropModelRequested = nullptr;
    EggStand* _requestedStand = nullptr;
    PetItemData* _requestedItem = nullptr;
    std::string _analEventName;
    int _category = 0;
    int _requestedRarity = 0;

    platform::SceneObject* _currentEgg = nullptr;
    platform::SceneObject* _currentDrop = nullptr;
    PetItemData* _lastHatched = nullptr;
    platform::RoutineHandle _hatching;
    bool _busy = false;
    platform::Event<> _onEggOpened;
};
