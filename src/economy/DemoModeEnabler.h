#pragma once
// The hidden demo mode, for showing the game at a stand: PPRun taps on the first hidden control
// followed directly by OutRun taps on the second switch it on (an alert, no adverts for the rest
// of the run, the wallet's plus buttons). SkinRun taps on the second control alone, with no tap on
// the first in between, put on the demo skin. A tap that breaks the pattern, and Break(), start
// over; so does enabling the component. Demo mode is not stored: it lasts until the game ends, so
// a reloaded scene shows the plus buttons again.

#include <string>
#include <utility>

#include "platform/core/Component.h"

namespace platform {
class Button;
}

struct DemoModeEnablerDef {
    platform::Button* PPButton = nullptr;   // the first hidden control: PPClick
    platform::Button* OutButton = nullptr;  // the second: OutClick
    std::string RSkin{};                    // skin id put on by the second control's run; empty: none
};

class DemoModeEnabler : public platform::Component {
public:
    static constexpr int PPRun = 5;
    static constexpr int OutRun = 5;
    static constexpr int SkinRun = 10;
    static constexpr const char* AlertKey = "Demo.On";

    explicit DemoModeEnabler(DemoModeEnablerDef def = {})
        : _ppButton(def.PPButton), _outButton(def.OutButton), _rSkin(std::move(def.RSkin)) {}

    // Demo mode was switched on in this run.
    static bool IsOn();

    void PPClick();
    void OutClick();
    void Break();
    void Activate();
    void ActivateR();

    int PPCounter() const { return _ppCounter; }
    int OutCounter() const { return _outCounter; }
    int OutCounter2() const { return _outCounter2; }

    void Enabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Button* _ppButton = nullptr;
    platform::Button* _outButton = nullptr;
    std::string _rSkin;
    int _ppCounter = 0;
    int _outCounter = 0;
    int _outCounter2 = 0;
    int _skinsApplied = 0;
};
