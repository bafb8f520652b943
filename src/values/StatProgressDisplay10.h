#pragma once
// A stat's level as ten segments: x = Lvl / MaxLvl × 10 segments are filled, the last one in
// part (its horizontal scale), the rest hidden; the next price beside them. At the highest level
// all ten are full.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "values/Stat.h"

namespace platform {
class Button;
class Image;
class Label;
}  // namespace platform

struct StatProgressDisplay10Def {
    std::shared_ptr<::Stat> Stat;
    platform::Label* Price = nullptr;
    std::vector<platform::Image*> ProgressBar;  // the segments; the first ten are used
    platform::Button* UpgradeButton = nullptr;  // a click upgrades
};

class StatProgressDisplay10 : public platform::Component {
public:
    static constexpr int Segments = 10;

    explicit StatProgressDisplay10(StatProgressDisplay10Def def = {})
        : _stat(std::move(def.Stat)),
          _price(def.Price),
          _progressBar(std::move(def.ProgressBar)),
          _upgradeButton(def.UpgradeButton) {}

    void Upgrade();
    void UpdateBar();

    void Created() override;
    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<::Stat> _stat;
    platform::Label* _price = nullptr;
    std::vector<platform::Image*> _progressBar;
    platform::Button* _upgradeButton = nullptr;
};
