#pragma once
// A hint panel that pops in: from nothing it eases toward TargetScale, fast at first; shown again
// later, it pops in again.

#include "platform/core/Component.h"

class TutorialExplainPanel : public platform::Component {
public:
    static constexpr float TargetScale = 0.7f;
    static constexpr float Rate = 15;  // per second

    void Created() override;
    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;
};
