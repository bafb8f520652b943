#pragma once
// An upgradable property of the player (power, speed, luck). A stat has a level, a price for
// every level (its price column in the stats sheet) and an effect value for every level, which
// its kind writes into a shared value asset that the game reads.
//
// Levels rise by one per upgrade up to MaxLvl and are stored under the stat's Id at once. Every
// new player has a stock of free upgrades ("freeUpgrades", 10 at first) shared by all stats;
// while it lasts an upgrade costs nothing. The stock and OnStatsDataUpdated belong to the run.
//
// A stored level below 0 is logged and read as 0; a level above the price column (a shortened
// sheet) counts as the highest level, and effect values are read at the nearest level there is.

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Description.h"
#include "platform/core/Event.h"
#include "values/Currency.h"
#include "values/SpriteRef.h"
#include "values/SyncVariable.h"

struct StatDef {
    std::string Id;           // settings key of the level and analytics key
    std::string Name;         // for dumps and logs
    std::string PriceSyncId;  // the stat's price column in the stats sheet
    CurrencyList Prices;      // authored prices until the sheet is read; entry L buys level L + 1
    SpriteRef UiSprite;       // icon of upgrade panels and bonus badges
    std::string DemoModel;    // template shown when a bonus of this stat starts
};

class Stat {
public:
    static constexpr const char* FreeUpgradesKey = "freeUpgrades";
    static constexpr int DefaultFreeUpgrades = 10;
    static constexpr int SkillStep = 5;  // levels reported to analytics
    static constexpr const char* MaxText = "MAX";

    explicit Stat(StatDef def);
    virtual ~Stat();
    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;

    // Raised after every successful upgrade.
    static platform::Event<>& OnStatsDataUpdated();
    // Free upgrades left, shared by all stats (read from the store by Init).
    static int FreeUpgrades();

    virtual void Init();
    void Upgrade();
    // Raises the level by one up to MaxLvl, reports a multiple of SkillStep, applies and stores it.
    virtual void Increase();
    virtual void ApplyValue() = 0;
    void Save() const;

    const CurrencyList& PriceByLvls() const { return _priceByLvls.Currencies; }
    // Entries of the price column − 1: the last entry is never charged. 0 without prices.
    int MaxLvl() const;
    // The price of the next level; nullptr at the highest level or without one.
    const Currency* NextLvlPrice() const;
    std::string NextLvlPriceStr() const;
    // (icon text, price text).
    std::pair<std::string, std::string> NextLvlPriceData() const;
    std::string ProgressStr() const;
    // True with free upgrades left, an affordable next level, or at the highest level.
    bool IsPurchasable() const;

    virtual void Describe(platform::Description& d) const;

    std::string Id;
    std::string Name;
    int Lvl = 0;
    SpriteRef UiSprite;
    std::string DemoModel;

protected:
    // The level effect values are read at: Lvl, kept within 0..count − 1.
    static std::size_t LevelIndex(int lvl, std::size_t count);

private:
    CurrencyTableArraySync _priceByLvls;
};
