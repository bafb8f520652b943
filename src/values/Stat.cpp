/*
 * Handles levels, prices and the shared stock of free upgrades for one stat. Init must run first:
 * it loads the stock, the prices and the level, then has the derived class apply the effect.
 * Upgrade takes a free upgrade or charges the price, then hands over to Increase, which applies
 * and stores the new level. The text and query methods follow the same order as Upgrade, looking
 * at the free stock before the price.
 */
#include "values/Stat.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "values/IStatReporter.h"
#include "values/PurchaseCurrencyDisplay.h"
#include "values/StatTexts.h"

namespace {
// Kept for the run: every stat reads and spends the same stock, and panels of any scene listen.
struct StatsShared {
    int FreeUpgrades = Stat::DefaultFreeUpgrades;
    platform::Event<> OnStatsDataUpdated;
};

StatsShared& Shared() {
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<StatsShared>(engine.PersistentScene());
}

int ReadFreeUpgrades() {
    const int stored = platform::Settings::GetInt(Stat::FreeUpgradesKey, Stat::DefaultFreeUpgrades);
    if (stored >= 0 && stored <= Stat::DefaultFreeUpgrades) return stored;
    // The stock only falls from its first value; anything else is a damaged record, and more free
    // upgrades than a new player gets would be a gift.
    platform::Log::Error("Stored '{}' holds {}, which is no count from 0 to {}; read as 0",
                         Stat::FreeUpgradesKey, stored, Stat::DefaultFreeUpgrades);
    return 0;
}
}  // namespace

Stat::Stat(StatDef def)
    : Id(std::move(def.Id)),
      Name(std::move(def.Name)),
      UiSprite(std::move(def.UiSprite)),
      DemoModel(std::move(def.DemoModel)),
      _priceByLvls(std::move(def.PriceSyncId)) {
    _priceByLvls.Currencies = std::move(def.Prices);
    // Reads the member, since def.Id has already been moved from.
    if (Name.empty()) Name = Id;
}

Stat::~Stat() = default;

platform::Event<>& Stat::OnStatsDataUpdated() {
    return Shared().OnStatsDataUpdated;
}

int Stat::FreeUpgrades() {
    return Shared().FreeUpgrades;
}

void Stat::Init() {
    // Each stat's Init reloads the common stock. That loses nothing, because Upgrade stores every
    // decrement at once.
    Shared().FreeUpgrades = ReadFreeUpgrades();
    // Without a column name the authored prices stay in use.
    if (!_priceByLvls.SyncId.empty()) _priceByLvls.Sync();
    const int stored = platform::Settings::GetInt(Id, 0);
    if (stored < 0) platform::Log::Error("Stored level of stat '{}' is {}; read as 0", Id, stored);
    Lvl = std::max(stored, 0);
    ApplyValue();
}

void Stat::Upgrade() {
    // Checked before anything is spent, so at the highest level neither a free upgrade nor
    // currency is used up.
    if (Lvl >= MaxLvl()) return;
    StatsShared& shared = Shared();
    if (shared.FreeUpgrades > 0) {
        --shared.FreeUpgrades;
        platform::Settings::SetInt(FreeUpgradesKey, shared.FreeUpgrades);
    } else {
        const Currency* price = NextLvlPrice();
        // A missing price is treated like a failed payment: the player gets the alert and the
        // level stays as it was.
        if (!price || !price->Pay()) {
            const std::string text = StatTexts::Get(StatTexts::NoRes);
            if (IStatReporter* reporter = platform::Published<IStatReporter>())
                reporter->ShowAlert(text);
            else
                platform::Log::Info("{}: {}", Id, text);
            return;
        }
    }
    Increase();
    // Raised last, so listeners already find the new level, the stored record and the reduced
    // stock.
    shared.OnStatsDataUpdated.Raise();
}

void Stat::Increase() {
    if (Lvl < MaxLvl()) ++Lvl;
    // With a step of 5, levels 5, 10, 15 are reported; the first test keeps level 0 out, which is
    // also a multiple.
    if (Lvl > 0 && Lvl % SkillStep == 0)
        if (IStatReporter* reporter = platform::Published<IStatReporter>()) reporter->ReportSkill(Id, Lvl);
    ApplyValue();
    Save();
}

void Stat::Save() const {
    platform::Settings::SetInt(Id, Lvl);
}

int Stat::MaxLvl() const {
    // The size becomes an int before the subtraction, so an empty column gives -1 and then 0
    // instead of a huge unsigned number. Six entries give a highest level of 5.
    return std::max(static_cast<int>(PriceByLvls().size()) - 1, 0);
}

const Currency* Stat::NextLvlPrice() const {
    if (Lvl < 0 || Lvl >= MaxLvl()) return nullptr;
    // The current level is the index of the next price: at level 2, entry 2 buys level 3. The
    // check above keeps the index in range, but the entry itself may be null.
    return PriceByLvls()[static_cast<std::size_t>(Lvl)].get();
}

std::string Stat::NextLvlPriceStr() const {
    if (FreeUpgrades() > 0) return StatTexts::Get(StatTexts::SimpleFree);
    const Currency* price = NextLvlPrice();
    if (!price) return MaxText;
    return PurchaseCurrencyDisplay::AmountText(*price);
}

std::pair<std::string, std::string> Stat::NextLvlPriceData() const {
    const int free = FreeUpgrades();
    // With free upgrades left, their number takes the place of the icon.
    if (free > 0) return {std::to_string(free), StatTexts::Get(StatTexts::SimpleFree)};
    if (const Currency* price = NextLvlPrice())
        return {PurchaseCurrencyDisplay::GetCurrencyStringIco(*price),
                PurchaseCurrencyDisplay::AmountText(*price)};
    return {std::string(), MaxText};
}

std::string Stat::ProgressStr() const {
    return std::to_string(Lvl) + "/" + std::to_string(MaxLvl());
}

bool Stat::IsPurchasable() const {
    if (FreeUpgrades() > 0 || Lvl >= MaxLvl()) return true;
    const Currency* price = NextLvlPrice();
    return price && price->IsPurchasable();
}

// With 6 values, level 9 reads index 5 and level -1 reads index 0. An empty table also gives 0,
// which is no valid index there, so callers must rule that out first.
std::size_t Stat::LevelIndex(int lvl, std::size_t count) {
    if (count == 0 || lvl <= 0) return 0;
    return std::min(static_cast<std::size_t>(lvl), count - 1);
}

void Stat::Describe(platform::Description& d) const {
    d.Set("Id", Id);
    d.Set("Lvl", Lvl);
    d.Set("MaxLvl", MaxLvl());
    d.Set("freeUpgrades", FreeUpgrades());
    d.Set("price", NextLvlPriceStr());
}
