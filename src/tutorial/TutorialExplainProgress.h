#pragma once
// The bar toward the tutorial's gold goal: filled by the share of Goal reached, with the text
// "<gold>/1300".

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace platform {
class Image;
class Label;
}  // namespace platform
class FloatVariable;

struct TutorialExplainProgressDef {
    std::shared_ptr<FloatVariable> Gold;
    platform::Image* Fill = nullptr;  // fill amount 0..1
    platform::Label* Text = nullptr;
};

class TutorialExplainProgress : public platform::Component {
public:
    static constexpr float Goal = 1300;

    explicit TutorialExplainProgress(TutorialExplainProgressDef def = {});

    // "{0}/1300" with the gold in its shortest plain form, no thousands separator.
    static std::string ProgressText(float gold);
    static float FillFor(float gold);

    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<FloatVariable> _gold;
    platform::Image* _fill = nullptr;
    platform::Label* _text = nullptr;
    float _shownGold = 0;
    bool _shownOnce = false;
};
