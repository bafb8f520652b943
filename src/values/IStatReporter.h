#pragma once
// What an upgrade says to the player and to analytics, which live above this folder. The bonus
// controller (economy/) publishes itself as this contract while it lives; without one, levels
// are not reported and a refused upgrade is only logged.

#include <string>

class IStatReporter {
public:
    virtual ~IStatReporter() = default;
    // A stat reached a level that is a multiple of Stat::SkillStep: the `Skill` analytics event.
    virtual void ReportSkill(const std::string& statId, int lvl) = 0;
    // A short alert on screen, e.g. the price could not be paid.
    virtual void ShowAlert(const std::string& text) = 0;
};
