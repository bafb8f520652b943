/*
 * Walks a location's paywalls in order and keeps the price display and egg stands in step with
 * them. Start waits a frame and for the data table, then Init loads the saved mask, sets each
 * stand and calls GetNextClosed to follow the first closed paywall. A purchase opens that group
 * and moves on to the next. Balance changes go through UpdateCurrencyProgress, which starts at
 * most one delayed UpdateProgress at a time. The groups call back into their owner to record and
 * save an unlocked stand.
 */
#include "world/LocationProgress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "economy/IPurchaseAvailableIndicator.h"
#include "economy/PayWall.h"
#include "economy/TutorialProgress.h"
#include "pets/EggStand.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"
#include "presentation/ProgressBar.h"
#include "values/DataUpdater.h"
#include "values/FloatVariable.h"

namespace Log = platform::Log;

namespace {
constexpr platform::Color OpaqueBlack{0, 0, 0, 1};

float CheckedDelay(float seconds) {
    // isfinite turns away NaN and the infinities. A bad value is replaced by the default and not
    // clamped, so 12 gives 0.1 and not 10.
    if (std::isfinite(seconds) && seconds >= 0 && seconds <= LocationProgress::MaxUpdateDelay) return seconds;
    Log::Warning("LocationProgress: an update delay of {} s lies outside 0 to {}; using 0.1", seconds,
                 LocationProgress::MaxUpdateDelay);
    return 0.1f;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// PayWallGroup

void LocationProgress::PayWallGroup::SetClose() {
    _openState = false;
    _standReady = false;
    // Dropping the subscription keeps a locked stand's requests from reaching AskForUnlock.
    _tryUnlock.Reset();
    if (_attachedEgg) _attachedEgg->SetLock();
}

void LocationProgress::PayWallGroup::SetOpen() {
    _openState = true;
    _tryUnlock.Reset();
    if (!_attachedEgg) return;
    // The saved bit decides between the two open states: set, the stand is unlocked at once;
    // clear, it becomes ready and waits for the player's request.
    if (Owner && Owner->IsEggOpen(ArrayIndex)) {
        _standReady = false;
        _attachedEgg->SetUnlock();
        return;
    }
    _standReady = true;
    _attachedEgg->SetReady(OpaqueBlack, Owner ? Owner->_readyColor : platform::Color{1, 1, 1, 1});
    _tryUnlock = _attachedEgg->OnTryUnlock.Subscribe(this, &PayWallGroup::AskForUnlock);
}

void LocationProgress::PayWallGroup::AskForUnlock() {
    if (!_openState || !_attachedEgg) return;
    _standReady = false;
    _attachedEgg->UnlockAnimation();
    // One request is enough: with the subscription gone, later ones no longer arrive here.
    _tryUnlock.Reset();
    if (!Owner) return;
    // SetEggOpen changes only the mask in memory, so Save must follow it for the unlock to last
    // beyond this run.
    Owner->SetEggOpen(ArrayIndex);
    Owner->Save();
}

void LocationProgress::PayWallGroup::SetAvailable(bool flag) const {
    for (IPurchaseAvailableIndicator* indicator : _availableIndicators)
        if (indicator) indicator->SetAvailable(flag);
}

// Reads this group's own flags and does not ask the stand. An open group without a stand also
// reports "unlocked", since SetOpen returns before marking it ready.
const char* LocationProgress::PayWallGroup::StandState() const {
    if (!_openState) return "locked";
    if (_standReady) return "ready";
    return "unlocked";
}

// ---------------------------------------------------------------------------------------------
// LocationProgress

LocationProgress::LocationProgress(LocationProgressDef def)
    : _locationId(std::move(def.LocationId)),
      _progressBar(def.ProgressBar),
      _updateDelay(CheckedDelay(def.UpdateDelay)),
      _readyColor(def.ReadyColor) {
    if (_locationId.empty())
        Log::Warning("LocationProgress: a location without an id shares its unlocked stands under \"Eggs\"");
    // One bit per stand in a 32-bit int, the sign bit kept clear: a 32nd paywall would have no bit
    // of its own and would unlock whatever the mask's overflow hits.
    if (def.Walls.size() > static_cast<std::size_t>(MaxWalls)) {
        Log::Error(
            "LocationProgress '{}': {} paywalls where a location holds at most {}; paywalls {} to {} are "
            "left "
            "out and their stands stay as they are",
            _locationId, def.Walls.size(), MaxWalls, MaxWalls + 1, def.Walls.size());
        def.Walls.resize(static_cast<std::size_t>(MaxWalls));
    }
    _walls.reserve(def.Walls.size());
    // _nextWall and the groups' subscriptions later hold addresses of these elements, so the
    // vector must not grow or be reordered once Init has run.
    for (const PayWallGroupDef& wall : def.Walls) _walls.emplace_back(wall);
    for (std::size_t i = 0; i < _walls.size(); ++i) {
        _walls[i].ArrayIndex = static_cast<int>(i);
        _walls[i].Owner = this;
    }
}

void LocationProgress::FirstFrame() {
    StartRoutine(Start());
}

platform::Routine LocationProgress::Start() {
    // Every paywall restores its open state in its own first frame.
    co_await platform::NextFrame{};
    _updateDelaySec = platform::WaitForSeconds{_updateDelay};
    // Init runs now if the table is already synced, otherwise when the sync is announced.
    if (DataUpdater::Synced()) {
        Init();
    } else {
        _waitingForTable = DataUpdater::OnSynced().Subscribe([this] {
            _waitingForTable.Reset();
            Init();
        });
    }
}

void LocationProgress::Init() {
    // A second run would read the mask again and set every stand anew, so only the first call gets
    // through.
    if (_initialised) return;
    _initialised = true;
    for (std::size_t i = 0; i < _walls.size(); ++i) {
        _walls[i].ArrayIndex = static_cast<int>(i);
        _walls[i].Owner = this;
    }
    if (!TutorialProgress::IsComplete()) {
        for (PayWallGroup& wall : _walls) wall.SetClose();
        _tutorialEnd = TutorialProgress::OnTutorialEnd().Subscribe([this] {
            _tutorialEnd.Reset();
            GetNextClosed();
        });
        return;
    }
    // The mask must be loaded before the loop: SetOpen reads it through IsEggOpen, and with an
    // empty mask an unlocked stand would come back as merely ready.
    _eggsOpenData = platform::Settings::GetInt(SaveKey(), 0);
    for (PayWallGroup& wall : _walls) {
        if (wall.PayWall && wall.PayWall->IsOpen())
            wall.SetOpen();
        else
            wall.SetClose();
    }
    GetNextClosed();
}

void LocationProgress::Save() {
    platform::Settings::SetInt(SaveKey(), _eggsOpenData);
}

void LocationProgress::SetEggOpen(int index) {
    if (index < 0 || index >= MaxWalls) return;
    // For index 3 the bit is 1 << 3 = 8, so a mask of 1 becomes 9; IsEggOpen(3) then reads (9 >>
    // 3) & 1 = 1. Setting a bit twice changes nothing.
    _eggsOpenData |= std::int32_t{1} << index;
}

void LocationProgress::BiomPurchased() {
    // Has to come before GetNextClosed, which clears _nextWall and points it at another group.
    if (_nextWall) _nextWall->SetOpen();
    GetNextClosed();
}

// Lets go of the paywall followed so far and takes the first one that is still closed; groups
// without a paywall are passed over. After a purchase this relies on the bought paywall already
// answering IsOpen with true, or the same one would be followed again.
void LocationProgress::GetNextClosed() {
    if (_nextWall) {
        _purchased.Reset();
        // Listeners for the old price must go, or they would pile up with each paywall and refresh
        // the bar for currencies the new price may not use.
        _balanceListeners.clear();
        _nextWall = nullptr;
    }
    for (PayWallGroup& wall : _walls) {
        if (!wall.PayWall || wall.PayWall->IsOpen()) continue;
        _nextAvailable = false;
        _nextWall = &wall;
        // Its indicators start off with _nextAvailable; one shared with the paywall before (a bar
        // on the screen) would stay lit for a price the player cannot pay.
        wall.SetAvailable(false);
        _purchased = wall.PayWall->OnPurchased.Subscribe(this, &LocationProgress::BiomPurchased);
        // The list is replaced before the event is raised, so a listener that calls Currencies()
        // sees the new price.
        _currencies = wall.PayWall->Currencies();
        _onCurrenciesUpdated.Raise();
        // Entries lacking a reference or amount have no balance to listen to and are skipped here;
        // a null entry still counts as unpaid in UpdateProgress.
        for (const auto& currency : _currencies)
            if (currency && currency->Reference && currency->Reference->Amount)
                _balanceListeners.push_back(currency->Reference->Amount->OnValueChanged.Subscribe(
                    [this](float) { UpdateCurrencyProgress(); }));
        // Fills the bar for the new price without waiting for a balance to change.
        UpdateCurrencyProgress();
        return;
    }
    // Every paywall is open: the display goes for the rest of the run.
    _currencies.clear();
    _onCurrenciesUpdated.Raise();
    if (_progressBar) _progressBar->Object().SetActive(false);
    Object().SetActive(false);
}

void LocationProgress::UpdateCurrencyProgress() {
    // Gathers bursts: with a delay of 0.1 s, five balance changes within that time lead to one
    // refresh. None is lost, because the waiting routine reads the balances only after its delay.
    if (_updateRoutine || !IsActiveAndEnabled()) return;
    _updateRoutine = StartRoutine(UpdateProgress());
}

platform::Routine LocationProgress::UpdateProgress() {
    // _currencies and _nextWall are read after this wait, so if the followed paywall changes
    // meanwhile, the refresh already under way works on the new one.
    co_await _updateDelaySec;
    float sum = 0;
    bool purchasable = true;
    for (const auto& currency : _currencies) {
        // The bar shows the plain average of the ratios, whatever the size of each amount: ratios
        // of 1 and 0.5 give 1.5 / 2 = 0.75. Purchasable is stricter and needs every entry to be
        // affordable. A null entry adds 0 and makes the price unaffordable.
        sum += currency ? currency->RatioClamped() : 0.0f;
        purchasable = purchasable && currency && currency->IsPurchasable();
    }
    // A price without entries has nothing to fill toward; the bar stays empty rather than NaN.
    if (_currencies.empty() && !_warnedEmptyPrice) {
        _warnedEmptyPrice = true;
        Log::Warning(
            "LocationProgress '{}': paywall '{}' has no price; its bar shows 0", _locationId,
            _nextWall && _nextWall->PayWall ? _nextWall->PayWall->Object().Path() : std::string("?"));
    }
    _fill = _currencies.empty() ? 0.0f : sum / static_cast<float>(_currencies.size());
    if (_progressBar) _progressBar->UpdateUI(_fill);
    // Clearing the handle lets the next balance change start a new refresh; left set, it would
    // make UpdateCurrencyProgress return early from then on.
    _updateRoutine = {};
    // Indicators are told only of a change. This works because GetNextClosed sets both
    // _nextAvailable and the new group's indicators to false.
    if (purchasable != _nextAvailable) {
        _nextAvailable = purchasable;
        if (_nextWall) _nextWall->SetAvailable(purchasable);
    }
}

void LocationProgress::Describe(platform::Description& d) const {
    d.Set("locationId", _locationId);
    d.Set("eggsOpenData", static_cast<int>(_eggsOpenData));
    d.Set("initialised", _initialised);
    d.Set("followed", _nextWall && _nextWall->PayWall ? _nextWall->PayWall->Object().Path() : std::string());
    // -1 stands for no followed paywall, since 0 is a valid index.
    d.Set("followedIndex", _nextWall ? _nextWall->ArrayIndex : -1);
    std::vector<double> price;
    for (const auto& c : _currencies) price.push_back(c ? c->Amount : 0);
    d.Set("price", std::move(price));
    d.Set("fill", _fill);
    d.Set("available", _nextAvailable);
    d.Set("updating", Updating());
    d.Set("walls", static_cast<int>(_walls.size()));
    for (const PayWallGroup& wall : _walls) {
        const std::string key = "wall" + std::to_string(wall.ArrayIndex);
        d.Set(key + ".path", wall.PayWall ? wall.PayWall->Object().Path() : std::string());
        d.Set(key + ".open", wall.IsOpenState());
        d.Set(key + ".stand", std::string(wall.StandState()));
        d.Set(key + ".standPath", wall.AttachedEgg() ? wall.AttachedEgg()->Object().Path() : std::string());
    }
}
