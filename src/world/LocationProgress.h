#pragma once
// A location's areas, each behind a paywall, opened in a fixed order. The progress follows the
// first paywall still closed: it shows that paywall's price, a bar of how much of it the player
// can afford, and lights the paywall's availability indicators while the player can pay. Each
// paywall has an egg stand behind it: locked while the paywall is closed, ready once it opens,
// unlocked when the player then asks it for an egg. Unlocked stands are one bit each in
// _locationId + "Eggs" (bit i: the stand of paywall i), so a location holds at most 31 paywalls.
//
// Nothing happens before the tutorial is complete: every stand stays locked and nothing is
// followed until the tutorial's end is announced.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "values/ICurrencies.h"

class EggStand;
class IPurchaseAvailableIndicator;
class LocationProgress;
class PayWall;
class ProgressBar;

struct PayWallGroupDef {
    ::PayWall* PayWall = nullptr;
    std::vector<IPurchaseAvailableIndicator*> AvailableIndicators = {};  // on while the player can pay
    EggStand* AttachedEgg = nullptr;  // the stand behind the paywall; unset: none
};

struct LocationProgressDef {
    std::string LocationId = {};                       // names the save key: LocationId + "Eggs"
    std::vector<PayWallGroupDef> Walls = {};           // in opening order, at most MaxWalls
    ::ProgressBar* ProgressBar = nullptr;              // the fraction of the next price afforded
    float UpdateDelay = 0.1f;                          // seconds a progress update waits (0..10)
    platform::Color ReadyColor{0.9f, 0.75f, 0.2f, 1};  // added to a ready stand's egg
};

class LocationProgress : public platform::Component, public ICurrencies {
public:
    // One paywall and what hangs on it.
    class PayWallGroup {
    public:
        explicit PayWallGroup(const PayWallGroupDef& def)
            : PayWall(def.PayWall),
              _availableIndicators(def.AvailableIndicators),
              _attachedEgg(def.AttachedEgg) {}

        void SetClose();
        void SetOpen();
        // The player asked the ready stand for an egg: it unlocks for good.
        void AskForUnlock();
        void SetAvailable(bool flag) const;

        bool IsOpenState() const { return _openState; }
        EggStand* AttachedEgg() const { return _attachedEgg; }
        // "locked", "ready" or "unlocked", as this group last set its stand.
        const char* StandState() const;

        ::PayWall* PayWall = nullptr;
        int ArrayIndex = 0;
        LocationProgress* Owner = nullptr;

    private:
        std::vector<IPurchaseAvailableIndicator*> _availableIndicators;
        EggStand* _attachedEgg = nullptr;
        bool _openState = false;
        bool _standReady = false;
        platform::Subscription _tryUnlock;
    };

    // Bits 0..30 of the stored int; the sign bit stays clear.
    static constexpr int MaxWalls = 31;
    static constexpr float MaxUpdateDelay = 10;

    explicit LocationProgress(LocationProgressDef def = {});

    void Init();
    void Save();
    void BiomPurchased();
    void GetNextClosed();
    void UpdateCurrencyProgress();

    // ICurrencies: the price of the followed paywall.
    const CurrencyList& Currencies() const override { return _currencies; }
    platform::Event<>& OnCurrenciesUpdated() override { return _onCurrenciesUpdated; }

    const std::string& LocationId() const { return _locationId; }
    std::string SaveKey() const { return _locationId + "Eggs"; }
    std::int32_t EggsOpenData() const { return _eggsOpenData; }
    bool IsEggOpen(int index) const {
        return index >= 0 && index < MaxWalls && ((_eggsOpenData >> index) & 1);
    }
    const std::vector<PayWallGroup>& Walls() const { return _walls; }
    const PayWallGroup* NextWall() const { return _nextWall; }
    bool NextAvailable() const { return _nextAvailable; }
    float Fill() const { return _fill; }
    bool Initialised() const { return _initialised; }
    bool Updating() const { return static_cast<bool>(_updateRoutine); }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    friend class PayWallGroup;

    platform::Routine Start();
    platform::Routine UpdateProgress();
    void SetEggOpen(int index);

    std::string _locationId;
    std::int32_t _eggsOpenData = 0;
    std::vector<PayWallGroup> _walls;
    CurrencyList _currencies;
    platform::Event<> _onCurrenciesUpdated;
    PayWallGroup* _nextWall = nullptr;
    bool _nextAvailable = false;
    ProgressBar* _progressBar = nullptr;
    float _updateDelay = 0.1f;
    platform::Color _readyColor;
    platform::WaitForSeconds _updateDelaySec{0.1f};
    platform::RoutineHandle _updateRoutine;
    float _fill = 0;
    bool _initialised = false;
    bool _warnedEmptyPrice = false;
    platform::Subscription _waitingForTable;
    platform::Subscription _tutorialEnd;
    platform::Subscription _purchased;
    std::vector<platform::Subscription> _balanceListeners;
};
