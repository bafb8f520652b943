/*
 * Runs the timed bonuses of the listed stats: a single loop raises a tick each real second, and a
 * bonus is subscribed to it from its activation event to its end event. The static AddBonus()
 * passes a grant to the live instance, which finds the stat, activates its bonus and announces it.
 * FirstFrame() initialises the stats and subscribes to their events, so a bonus activated before
 * then would not be picked up for ticking.
 */
#include "economy/BonusController.h"

#include <algorithm>

#include "economy/PurchaseController.h"
#include "economy/Services.h"
#include "economy/TextAlert.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "services/AnalyticsSender.h"

void BonusController::Created() {
    if (Instance() && Instance() != this) {
        // Keeps FirstFrame() from initialising the stats and starting a second tick loop if it
        // still runs on the object being destroyed.
        _duplicate = true;
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
    Publish<IStatReporter>(*this);
}

void BonusController::FirstFrame() {
    if (_duplicate) return;
    for (const StatHolder& holder : _statsList) {
        if (!holder.Stat) continue;
        holder.Stat->Init();
        // Stats that take no bonus are initialised and otherwise left alone here.
        if (auto* bonus = dynamic_cast<IStatBonus*>(holder.Stat.get())) {
            SubscribeUntilDestroyed(bonus->OnBonusActivation(), this,
                                    &BonusController::BonusActivatedCallback);
            SubscribeUntilDestroyed(bonus->OnBonusEnd(), this, &BonusController::BonusEndedCallback);
        }
    }
    _tickLoop = StartRoutine(TickLoop());
}

platform::Routine BonusController::TickLoop() {
    for (;;) {
        // Real time: a slowed or paused game clock must not stretch a bonus.
        co_await platform::WaitForSecondsRealtime{1};
        ++_ticks;
        _onTickTimers.Raise();
    }
}

void BonusController::BonusActivatedCallback(IStatBonus& bonus) {
    // A stat ticks once however often it is announced.
    for (const auto& [ticking, subscription] : _ticking)
        if (ticking == &bonus) return;
    // The handler holds a bare pointer to the bonus, while the entry owns the subscription;
    // erasing the entry is what stops the ticks.
    IStatBonus* b = &bonus;
    _ticking.emplace_back(b, _onTickTimers.Subscribe([b] { b->TickTimer(); }));
}

void BonusController::BonusEndedCallback(IStatBonus& bonus) {
    // The handler being removed may be the one running: the event skips a removed slot safely.
    std::erase_if(_ticking, [&bonus](const auto& entry) { return entry.first == &bonus; });
}

Stat* BonusController::Find(std::string_view id) const {
    for (const StatHolder& holder : _statsList)
        if (holder.Id == id) return holder.Stat.get();
    return nullptr;
}

void BonusController::AddBonus(std::string_view id, int duration, BonusReveal reveal) {
    // Without a live controller the grant is dropped silently.
    if (BonusController* controller = Instance()) controller->Grant(id, duration, reveal);
}

void BonusController::AddBonus(Bonuses id, int duration, BonusReveal reveal) {
    AddBonus(BonusName(id), duration, reveal);
}

void BonusController::Grant(std::string_view id, int duration, BonusReveal reveal) {
    Stat* stat = Find(id);
    // An unknown id and a holder with an empty stat both end here, without a warning.
    if (!stat) return;
    auto* bonus = dynamic_cast<IStatBonus*>(stat);
    if (!bonus) {
        platform::Log::Warning("Stat '{}' takes no bonus; '{}' grants nothing", stat->Id, id);
        return;
    }
    if (reveal == BonusReveal::Screen && !stat->DemoModel.empty())
        PurchaseController::ShowPurchasedModel(stat->DemoModel, 1, 0);
    bonus->ActivateBonus(duration);
    if (reveal == BonusReveal::Badge) {
        ++_quietGrants;
        // The text key is built from the granted id, so "Speed" would look up "Bonus.Speed".
        const std::string name = economy::Localized("Bonus." + std::string(id));
        // The inner call fills slot 0 with the name, then the outer one fills slot 1 with the
        // duration.
        TextAlert::ShowAlert(economy::Substitute(
            economy::Substitute(economy::Localized("Bonus.Dropped"), 0, name), 1, std::to_string(duration)));
    }
    // Raised for every kind of reveal, and after the activation, so listeners receive a bonus
    // already activated.
    _onBonusGranted.Raise(*bonus);
}

void BonusController::ReportSkill(const std::string& statId, int lvl) {
    ++_skillsReported;
    AnalyticsSender::SendEvent(AnalyticsEventType::Skill,
                               AnalyticsParams{{statId, static_cast<long long>(lvl)}});
}

void BonusController::ShowAlert(const std::string& text) {
    TextAlert::ShowAlert(text);
}

void BonusController::Describe(platform::Description& d) const {
    d.Set("instance", Instance() == this);
    // The engine is checked first so that a description can also be made without one; the count
    // then reads 0.
    d.Set("freeUpgrades", platform::Engine::HasCurrent() ? Stat::FreeUpgrades() : 0);
    d.Set("stats", static_cast<int>(_statsList.size()));
    d.Set("running", Running());
    d.Set("ticks", _ticks);
    d.Set("skillsReported", _skillsReported);
    d.Set("quietGrants", _quietGrants);
    for (const StatHolder& holder : _statsList) {
        if (!holder.Stat) continue;
        d.Set(holder.Id + "Lvl", holder.Stat->Lvl);
        d.Set(holder.Id + "MaxLvl", holder.Stat->MaxLvl());
        if (const auto* bonus = dynamic_cast<const IStatBonus*>(holder.Stat.get()))
            d.Set(holder.Id + "Timer", bonus->Timer());
    }
}
