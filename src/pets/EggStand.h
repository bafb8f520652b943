#pragma once
// A place in the world that sells one kind of egg. Its sign shows the five kinds the egg can
// hatch, one per chance tier (59, 25, 10, 5 and 1 %), black while the player owns none of the
// kind. A locked stand shows a dark egg and reports the attempt instead of selling.

#include <string>
#include <vector>

#include "character/AbstractTrigger.h"
#include "pets/EggMaterial.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/AnimationCurve.h"
#include "values/ICurrencies.h"
#include "values/SyncVariable.h"

namespace platform {
class Image;
class SceneNode;
class SceneObject;
}  // namespace platform
class PetItemData;

class EggStand : public AbstractTrigger, public ICurrencies {
public:
    struct dropUI {
        platform::Image* image = nullptr;      // the kind's preview
        platform::Image* colorMask = nullptr;  // the same, black while the kind is not owned
        PetItemData* item = nullptr;
    };
    static constexpr int Tiers = 5;

    struct Def;
    explicit EggStand(Def def);

    // The tier of a uniform draw v: 4 up to 0.01, 3 up to 0.06, 2 up to 0.16, 1 up to 0.41, else 0.
    static int TierOf(float v);

    // The purchase action: draws a tier and asks the opener to sell the egg.
    void RequestEgg();
    PetItemData* GetDrop(int rarityIndex) const;
    void UpdateUI();
    void SetLock();
    void SetUnlock();
    void SetReady(platform::Color mult, platform::Color add);
    void UnlockAnimation();

    bool IsLocked() const { return _isLocked; }
    const std::string& EggTemplate() const { return _eggTemplate; }
    const EggMaterial& Material() const { return _eggMaterial; }

    const CurrencyList& Currencies() const override { return _syncedCurrencies.Currencies(); }
    platform::Event<>& OnCurrenciesUpdated() override { return _syncedCurrencies.OnCurrenciesUpdated(); }
    const std::string& SyncId() const { return _syncedCurrencies.SyncId; }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnTryUnlock;
    platform::Event<> OnPlayerEnter;

protected:
    void OnTriggerEnterHandler() override;
    void OnTriggerExitHandler() override;

private:
    platform::Routine PopAnimation(bool forward);
    void ShowOnly(const std::vector<platform::SceneObject*>& shown);

    CurrencyArraySync<Currency> _syncedCurrencies;
    platform::SceneObject* _egg;
    std::string _eggTemplate;
    EggMaterial _eggMaterial;
    platform::SceneObject* _notification;
    platform::SceneNode* _sign;
    std::vector<platform::SceneObject*> _enableOnLocked, _enableOnUnlocked, _enableOnReady;
    platform::AnimationCurve _popAnimationCurve;
    float _popAnimationSpeed;
    std::vector<dropUI> _dropsToRender;
    int _category;
    bool _isLocked;
    platform::Vec3 _normalScale{1, 1, 1};
    platform::RoutineHandle _pop;
};

struct EggStand::Def {
    std::string PriceSyncId{};  // the price's balance row; also names the stand in analytics
    CurrencyList Price{};       // until the row replaces it; empty: free
    platform::SceneObject* Egg =
        nullptr;                // the egg shown on the stand, under its node; its meshes are the material
    std::string EggTemplate{};  // what the hatching copies of that egg
    platform::SceneObject* Notification = nullptr;  // the sign, shown while the player stands here
    platform::SceneNode* Sign = nullptr;            // scaled by the pop animation; unset: the notification's
    std::vector<platform::SceneObject*> EnableOnLocked{}, EnableOnUnlocked{}, EnableOnReady{};
    platform::AnimationCurve PopAnimationCurve{{{0, 0, 0, 0}, {0.7f, 1.15f, 0, 0}, {1, 1, 0, 0}}};
    float PopAnimationSpeed = 4;                    // normalised time per second (0.01..100)
    std::vector<EggStand::dropUI> DropsToRender{};  // exactly five, tier 0 (most common) to 4
    int Category = 0;
    bool IsLocked = true;
};
