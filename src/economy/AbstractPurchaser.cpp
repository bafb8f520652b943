/*
 * Offers a sale for currency, for an advert or for both, delivers it once paid, and runs a
 * separate countdown for each way of paying. A prompted sale goes through the controller to
 * Purchase(bool), which calls the subclass's delivery and then starts the cooldown matching the
 * payment. Each tick stores the seconds left and a stamp shared by both countdowns; on the next
 * start the stamp tells how much time has passed. FirstFrame() has to build the timer keys first,
 * because without them nothing is stored or restored.
 */
#include "economy/AbstractPurchaser.h"

#include <algorithm>
#include <cmath>

#include "economy/PurchaseController.h"
#include "economy/Services.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"

namespace Log = platform::Log;
using platform::Settings;

namespace {
int CheckedDelay(int seconds, const char* what) {
    // Both limits are accepted as they are. Outside them, -5 gives 0 and 700000 gives 604800, the
    // week in MaxDelay.
    if (seconds >= 0 && seconds <= AbstractPurchaser::MaxDelay) return seconds;
    const int fallback = std::clamp(seconds, 0, AbstractPurchaser::MaxDelay);
    Log::Error("A {} of {} s is not from 0 to {} s; {} s is used", what, seconds, AbstractPurchaser::MaxDelay,
               fallback);
    return fallback;
}
}  // namespace

std::int32_t AbstractPurchaser::Stamp() {
    // The stored stamp counts from 1999-09-04, so it fits 32 bits until 2067.
    constexpr double unixToYear1 = 62135596800.0;  // seconds from 0001-01-01 to 1970-01-01
    // The sum is done in double because the year-1 offset does not fit 32 bits. A Unix time of
    // 936405248 gives 0, and earlier times give negative stamps.
    return static_cast<std::int32_t>(std::trunc(economy::WallClockSeconds() + unixToYear1 - yearsToSec30));
}

AbstractPurchaser::AbstractPurchaser(AbstractPurchaserDef def)
    : _overridePurchaseText(std::move(def.OverridePurchaseText)),
      _purchaseNameId(std::move(def.PurchaseNameId)),
      _syncedCurrencies(std::move(def.PriceSyncId)),
      _timersId(std::move(def.TimersId)),
      _currencyDelay(def.CooldownsSyncId, 0, CheckedDelay(def.CurrencyPurchasableDelay, "currency cooldown")),
      _currencyPurchaseAvailable(def.CurrencyPurchaseAvailable),
      _interAfterPurchase(def.InterAfterPurchase),
      _isRewardPurchasable(def.IsRewardPurchasable),
      _isFastReward(def.IsFastReward),
      _rewardDelay(def.CooldownsSyncId, 1, CheckedDelay(def.RewardPurchasableDelay, "advert cooldown")),
      _rewardAvailable(def.RewardAvailable) {
    _syncedCurrencies.SetCurrencies(std::move(def.Price));
    // Points that share a price id and set no TimersId of their own therefore also share their
    // cooldown keys.
    if (_timersId.empty()) _timersId = _syncedCurrencies.SyncId;
    for (IntFromArraySync* delay : {&_currencyDelay, &_rewardDelay}) {
        delay->Min = 0;
        delay->Max = MaxDelay;
    }
}

AbstractPurchaser::~AbstractPurchaser() = default;

std::string AbstractPurchaser::SellerPath() const {
    return Object().Path();
}

void AbstractPurchaser::FirstFrame() {
    if (!_syncedCurrencies.SyncId.empty()) _syncedCurrencies.Sync();
    if (!_currencyDelay.SyncId.empty()) {
        _currencyDelay.Sync();
        _rewardDelay.Sync();
    }
    // Asked only after the sync, which may change the delays. When both are 0 the keys stay empty,
    // and StoreTimer() takes that as the sign to write nothing.
    if (!HasCooldowns()) return;
    _timerCId = _timersId + "c";
    _timerRId = _timersId + "r";
    _timerDId = _timersId + "d";
    ReadTimers();
}

void AbstractPurchaser::Destroyed() {
    _fastReward.Reset();
    // AskForPurchase() handed the controller a reference to this object, so the controller is told
    // before the object goes.
    PurchaseController::ForgetSeller(*this);
}

void AbstractPurchaser::Interact() {
    InteractHandler();
}

void AbstractPurchaser::InteractHandler() {
    Log::Info("Character triggered by {}", Object().Name());
    if (!CanDeliver()) {
        Log::Info("{} cannot deliver now; nothing is offered", Object().Name());
    } else if (_isFastReward) {
        // One delivery per advert: a second interaction while one is on replaces the first.
        _fastReward = economy::RegisterRewardAction([this] {
            _fastReward.Reset();
            // Calls the delivery alone, not Purchase(bool), so this path starts no cooldown and
            // reports no buy. The check is repeated because things may have changed while the
            // advert ran.
            if (CanDeliver()) Purchase();
        });
        economy::ShowRewarded();
    } else if (_currencyPurchaseAvailable) {
        PurchaseController::AskForPurchase(*this, &Currencies(), _isRewardPurchasable && _rewardAvailable);
    } else if (_isRewardPurchasable && _rewardAvailable) {
        // Reached when the currency sale is closed, for example during its cooldown; the null
        // price marks an offer paid by advert alone.
        PurchaseController::AskForPurchase(*this, nullptr, true);
    }
    OnInteract.Raise();
}

void AbstractPurchaser::FastPurchase() {
    PurchaseController::FastPurchase(*this, Currencies());
}

void AbstractPurchaser::Purchase(bool isRewarded) {
    if (!CanDeliver()) {
        Log::Warning("{} cannot deliver now; the sale is refused", Object().Name());
        return;
    }
    // The delivery's own writes and the cooldown's start go out with the payment (opened by the
    // controller around it) in one transaction.
    platform::SettingsTransaction sale;
    Purchase();
    if (isRewarded) {
        economy::ReportBuy("reward_" + _syncedCurrencies.SyncId);
        // Closed before the countdown is started, since Countdown() is what opens the offer again,
        // even for a delay of 0.
        SetRewardAvailable(false);
        // An older countdown left running would decrement the same timer, and the cooldown would
        // run at double speed.
        StopRoutine(_rewardDelayRoutine);
        WaitForReward(_rewardDelay.Value);
    } else {
        economy::ReportBuy(_syncedCurrencies.SyncId);
        _currencyPurchaseAvailable = false;
        StopRoutine(_purchaseDelayRoutine);
        WaitForPurchase(_currencyDelay.Value);
        if (_interAfterPurchase) economy::ShowInterstitial();
    }
}

void AbstractPurchaser::SetRewardAvailable(bool available) {
    // Listeners hear real changes only; setting the same value again raises nothing.
    if (_rewardAvailable == available) return;
    _rewardAvailable = available;
    OnRewardAvailableChanged.Raise(available);
}

void AbstractPurchaser::SetRewardAvailable() {
    StopRoutine(_rewardDelayRoutine);
    _rewardPurchasableTimer = 0;
    SetRewardAvailable(true);
}

void AbstractPurchaser::WaitForReward(int timer) {
    _rewardPurchasableTimer = timer;
    // Stored at once instead of at the first tick, so quitting within the first second still
    // leaves a cooldown to restore.
    if (timer > 0 && HasCooldowns()) StoreTimer(true, timer);
    _rewardDelayRoutine = StartRoutine(Countdown(true));
}

void AbstractPurchaser::WaitForPurchase(int timer) {
    _currencyPurchasableTimer = timer;
    if (timer > 0 && HasCooldowns()) StoreTimer(false, timer);
    _purchaseDelayRoutine = StartRoutine(Countdown(false));
}

platform::Routine AbstractPurchaser::Countdown(bool reward) {
    int& timer = reward ? _rewardPurchasableTimer : _currencyPurchasableTimer;
    // A timer of 3 stores 2, 1 and 0, one second apart, and then the offer opens. A timer of 0 or
    // less skips the loop and opens it without a write.
    while (timer > 0) {
        co_await platform::WaitForSeconds{1};
        timer -= 1;
        StoreTimer(reward, timer);
    }
    if (reward) {
        // Cleared before the event is raised: a listener that starts a new cooldown would
        // otherwise have its fresh handle wiped here.
        _rewardDelayRoutine = {};
        SetRewardAvailable(true);
    } else {
        _purchaseDelayRoutine = {};
        _currencyPurchaseAvailable = true;
        PurchaseReseted();
    }
}

void AbstractPurchaser::StoreTimer(bool reward, int secondsLeft) {
    if (_timerDId.empty()) return;  // no cooldowns configured: no keys
    // Written as a pair because ReadTimers() subtracts the stamp's age from the seconds left; a
    // value beside another tick's stamp would restore wrongly.
    Settings::SetMany({{reward ? _timerRId : _timerCId, secondsLeft}, {_timerDId, Stamp()}});
}

void AbstractPurchaser::ReadTimers() {
    const int d = Settings::GetInt(_timerDId, 0);
    // The default 0 stands for no stamp, so the authored availability stays as it is.
    if (d == 0) return;
    // Taken once, before either cooldown is restarted, because restarting one stores a new stamp.
    // The conversion to double comes before the subtraction, so distant stamps cannot overflow an
    // int.
    double elapsed = std::trunc(static_cast<double>(Stamp()) - d);
    // A clock set back must not lengthen a cooldown beyond what was stored.
    if (elapsed < 0) {
        Log::Warning("{}: the clock stands {} s before the last cooldown tick; counting none elapsed",
                     Object().Name(), -elapsed);
        elapsed = 0;
    }
    auto restored = [&](const std::string& key, int delay) {
        const int stored = Settings::GetInt(key, 0);
        // A stored value beyond the configured cooldown did not come from this point's sale.
        const int left = std::clamp(stored, 0, delay);
        if (left != stored)
            Log::Warning("{}: stored cooldown '{}' of {} s is outside 0..{} s; {} s is used", Object().Name(),
                         key, stored, delay, left);
        // With 300 s stored and 120 s elapsed, 180 remain. A cooldown that ran out long ago stops
        // at -1, which also keeps the cast within int range.
        return static_cast<int>(std::max(static_cast<double>(left) - elapsed, -1.0));
    };
    _rewardPurchasableTimer = restored(_timerRId, _rewardDelay.Value);
    if (_rewardPurchasableTimer > 0) {
        SetRewardAvailable(false);
        StopRoutine(_rewardDelayRoutine);
        WaitForReward(_rewardPurchasableTimer);
    }
    _currencyPurchasableTimer = restored(_timerCId, _currencyDelay.Value);
    if (_currencyPurchasableTimer > 0) {
        _currencyPurchaseAvailable = false;
        StopRoutine(_purchaseDelayRoutine);
        WaitForPurchase(_currencyPurchasableTimer);
    }
}

void AbstractPurchaser::Describe(platform::Description& d) const {
    d.Set("syncId", _syncedCurrencies.SyncId);
    d.Set("price", static_cast<int>(Currencies().size()));
    // Null entries are skipped but keep their index, so "price1" can appear without "price0".
    for (std::size_t i = 0; i < Currencies().size(); ++i)
        if (const auto& c = Currencies()[i]) d.Set("price" + std::to_string(i), c->Amount);
    d.Set("canDeliver", CanDeliver());
    d.Set("currencyAvailable", _currencyPurchaseAvailable);
    // ReadTimers() can leave -1 for an expired cooldown; it is shown as 0.
    d.Set("currencySecondsLeft", std::max(_currencyPurchasableTimer, 0));
    d.Set("rewardPurchasable", _isRewardPurchasable);
    d.Set("rewardAvailable", _rewardAvailable);
    d.Set("rewardSecondsLeft", std::max(_rewardPurchasableTimer, 0));
    d.Set("fastReward", _isFastReward);
}
