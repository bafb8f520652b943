#pragma once
// Every stat of the game with the id its bonus is granted under. Before the first frame the
// controller initialises each stat (restoring levels) and starts ticking: once a second of real
// time it raises OnTickTimers, which holds the TickTimer of each running bonus: a bonus enters it
// on its activation and leaves it on its end. A paused game ticks nothing, and a resume ticks at
// most once for the whole pause.
//
// It also reports stats' upgrades that values/ cannot report itself (IStatReporter): levels to
// analytics and refused upgrades as an alert. The first controller is Instance; a second one
// destroys its own object.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/Bonuses.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "values/IStatBonus.h"
#include "values/IStatReporter.h"
#include "values/Stat.h"

// How a grant shows itself. A bought or won bonus opens the reveal screen with the stat's model;
// one that drops while the player digs must not stop play, so it only pops its badge and shows a
// short alert that goes by itself.
enum class BonusReveal { Screen, Badge };

struct BonusControllerDef {
    struct StatHolder {
        std::string Id;  // the bonus's text id
        std::shared_ptr<::Stat> Stat;
    };
    std::vector<StatHolder> StatsList;
};

class BonusController : public platform::Component, public IStatReporter {
public:
    using StatHolder = BonusControllerDef::StatHolder;

    explicit BonusController(BonusControllerDef def = {}) : _statsList(std::move(def.StatsList)) {}

    static BonusController* Instance() { return platform::Published<BonusController>(); }

    // Grants the bonus of the first stat listed under id for duration seconds, after showing its
    // model (or, with BonusReveal::Badge, the "Bonus.Dropped" alert instead). An id no entry has,
    // or a stat that takes no bonus, grants nothing.
    static void AddBonus(std::string_view id, int duration, BonusReveal reveal = BonusReveal::Screen);
    static void AddBonus(Bonuses id, int duration, BonusReveal reveal = BonusReveal::Screen);

    void BonusActivatedCallback(IStatBonus& bonus);
    void BonusEndedCallback(IStatBonus& bonus);

    // The stat listed under id, or nullptr.
    ::Stat* Find(std::string_view id) const;
    const std::vector<StatHolder>& StatsList() const { return _statsList; }
    platform::Event<>& OnTickTimers() { return _onTickTimers; }
    // After every grant, new or extending, once the stat holds its new timer (badges pop on it).
    platform::Event<IStatBonus&>& OnBonusGranted() { return _onBonusGranted; }
    int Running() const { return static_cast<int>(_ticking.size()); }
    int Ticks() const { return _ticks; }

    void ReportSkill(const std::string& statId, int lvl) override;
    void ShowAlert(const std::string& text) override;

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine TickLoop();
    void Grant(std::string_view id, int duration, BonusReveal reveal);

    std::vector<StatHolder> _statsList;
    platform::Event<> _onTickTimers;
    platform::Event<IStatBonus&> _onBonusGranted;
    // The running bonuses' ticks, each with its place in OnTickTimers.
    std::vector<std::pair<IStatBonus*, platform::Subscription>> _ticking;
    platform::RoutineHandle _tickLoop;
    int _ticks = 0;
    int _skillsReported = 0;
    int _quietGrants = 0;  // grants shown by their badge alone
    bool _duplicate = false;
};
