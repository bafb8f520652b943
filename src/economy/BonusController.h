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
    // model. An id no entry has, or a stat that takes no bonus, grants nothing.
    static void AddBonus(std::string_view id, int duration);
    static void AddBonus(Bonuses id, int duration);

    void BonusActivatedCallback(IStatBonus& bonus);
    void BonusEndedCallback(IStatBonus& bonus);

    // The stat listed under id, or nullptr.
    ::Stat* Find(std::string_view id) const;
    const std::vector<StatHolder>& StatsList() const { return _statsList; }
    platform::Event<>& OnTickTimers() { return _onTickTimers; }
    int Running() const { return static_cast<int>(_ticking.size()); }
    int Ticks() const { return _ticks; }

    void ReportSkill(const std::string& statId, int lvl) override;
    void ShowAlert(const std::string& text) override;

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine TickLoop();
    void Grant(std::string_view id, int duration);

    std::vector<StatHolder> _statsList;
    platform::Event<> _onTickTimers;
    // The running bonuses' ticks, each with its place in OnTickTimers.
    std::vector<std::pair<IStatBonus*, platform::Subscription>> _ticking;
    platform::RoutineHandle _tickLoop;
    int _ticks = 0;
    int _skillsReported = 0;
    bool _duplicate = false;
};
