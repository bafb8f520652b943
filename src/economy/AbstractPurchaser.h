#pragma once
// Base of every purchase point (paywall, skin stand, portal, chest, egg stand, wheel button).
// The character walking in (an interaction trigger) calls Interact(); the point offers its sale
// through the purchase controller's prompts, for currency, for a rewarded advert, or both, and is
// called back with Purchase(isRewarded) once paid. Each way of paying has its cooldown after a
// sale; both are kept across restarts under the point's timer keys:
//   _timersId + "c"   seconds left of the currency cooldown at the last tick
//   _timersId + "r"   seconds left of the advert cooldown at the last tick
//   _timersId + "d"   wall-clock stamp of that tick (see Stamp)
// What is sold is the subclass's business: it implements the delivery, Purchase().
//
// A sale is one settings transaction: the payment, what the subclass stores for its delivery,
// and the cooldown's start reach the store together or not at all.

#include <cstdint>
#include <string>

#include "character/ICharacterTrigger.h"
#include "character/IInteractable.h"
#include "economy/IPurchaserBase.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "values/ICurrencies.h"
#include "values/SyncVariable.h"

struct AbstractPurchaserDef {
    std::string OverridePurchaseText = {};  // localisation key; empty: the standard prompt text
    std::string PurchaseNameId = {};        // localisation key of the goods' name; empty: "This"
    std::string PriceSyncId = {};           // balance-table key of the price; names the point in analytics
    CurrencyList Price = {};                // the authored price, until the table has one
    std::string TimersId = {};              // prefix of the cooldown keys; empty: the price's sync id
    int CurrencyPurchasableDelay = 0;       // seconds of cooldown after a currency sale, 0..MaxDelay
    bool CurrencyPurchaseAvailable = true;
    bool InterAfterPurchase = false;   // an interstitial advert after each currency sale
    bool IsRewardPurchasable = false;  // a rewarded advert may pay instead
    bool IsFastReward = false;         // paid only by a rewarded advert, without a prompt
    int RewardPurchasableDelay = 0;    // seconds of cooldown after an advert sale, 0..MaxDelay
    bool RewardAvailable = true;
    // Balance-table key of the two cooldowns ("key,currency s,advert s"); empty: the delays above.
    std::string CooldownsSyncId = {};
};

class AbstractPurchaser : public platform::Component,
                          public IPurchaserBase,
                          public ICurrencies,
                          public ICharacterTrigger,
                          public IInteractable {
public:
    static constexpr int MaxDelay = 7 * 24 * 3600;  // a week: longer is a typing slip
    // Seconds from 0001-01-01 UTC to the stamp's zero, 1999-09-04 00:34:08 UTC.
    static constexpr double yearsToSec30 = 63072002048.0;

    // The wall clock as a stored stamp: whole seconds since 0001-01-01 UTC minus yearsToSec30.
    static std::int32_t Stamp();

    explicit AbstractPurchaser(AbstractPurchaserDef def = {});
    ~AbstractPurchaser() override;

    // IPurchaserBase
    const std::string& OverridePurchaseText() const override { return _overridePurchaseText; }
    const std::string& PurchaseNameId() const override { return _purchaseNameId; }
    void Purchase(bool isRewarded) override;
    std::string SellerPath() const override;

    // ICurrencies: the price, synced from the balance table.
    const CurrencyList& Currencies() const override { return _syncedCurrencies.Currencies(); }
    platform::Event<>& OnCurrenciesUpdated() override { return _syncedCurrencies.OnCurrenciesUpdated(); }
    void SetCurrencies(CurrencyList currencies) { _syncedCurrencies.SetCurrencies(std::move(currencies)); }
    const std::string& SyncId() const { return _syncedCurrencies.SyncId; }

    // IInteractable: runs InteractHandler().
    void Interact() override;
    // Pays and delivers without a prompt when every price entry is affordable; otherwise nothing.
    void FastPurchase();

    bool IsRewardPurchasable() const { return _isRewardPurchasable; }
    int RewardPurchasableDelay() const { return _rewardDelay.Value; }
    int RewardPurchasableTimer() const { return _rewardPurchasableTimer; }
    bool RewardAvailable() const { return _rewardAvailable; }
    void SetRewardAvailable(bool available);
    // Stops the advert cooldown, if one runs, and offers the advert again.
    void SetRewardAvailable();
    int CurrencyPurchasableDelay() const { return _currencyDelay.Value; }
    int CurrencyPurchasableTimer() const { return _currencyPurchasableTimer; }
    bool CurrencyPurchaseAvailable() const { return _currencyPurchaseAvailable; }
    const std::string& TimerCId() const { return _timerCId; }
    const std::string& TimerRId() const { return _timerRId; }
    const std::string& TimerDId() const { return _timerDId; }

    void FirstFrame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    platform::Event<bool> OnRewardAvailableChanged;
    // Raised at the end of every interaction, also when nothing was offered.
    platform::Event<> OnInteract;

protected:
    // The delivery of the goods.
    virtual void Purchase() = 0;
    // Offers the sale; a subclass may replace it (a skin already owned is only put on).
    virtual void InteractHandler();
    // Restores the cooldowns from the settings store.
    virtual void ReadTimers();
    virtual void WaitForReward(int timer);
    virtual void WaitForPurchase(int timer);
    // Extra work when the currency cooldown ends.
    virtual void PurchaseReseted() {}
    bool HasCooldowns() const { return _currencyDelay.Value > 0 || _rewardDelay.Value > 0; }

private:
    platform::Routine Countdown(bool reward);
    // Stores a countdown's seconds left and the stamp together.
    void StoreTimer(bool reward, int secondsLeft);

    std::string _overridePurchaseText;
    std::string _purchaseNameId;
    CurrencyArraySync<Currency> _syncedCurrencies;
    std::string _timersId;
    std::string _timerCId, _timerRId, _timerDId;
    IntFromArraySync _currencyDelay;  // CurrencyPurchasableDelay
    int _currencyPurchasableTimer = 0;
    bool _currencyPurchaseAvailable = true;
    bool _interAfterPurchase = false;
    bool _isRewardPurchasable = false;
    bool _isFastReward = false;
    IntFromArraySync _rewardDelay;  // RewardPurchasableDelay
    int _rewardPurchasableTimer = 0;
    bool _rewardAvailable = true;
    platform::RoutineHandle _rewardDelayRoutine, _purchaseDelayRoutine;
    platform::Subscription _fastReward;  // the pending fast-reward delivery, if an advert is on
};
