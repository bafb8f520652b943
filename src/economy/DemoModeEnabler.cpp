/*
 * Counts taps on two hidden buttons and turns a finished pattern into demo mode or a demo skin.
 * Enabled() clears the three counters before subscribing the two click handlers that share them.
 * The demo flag lives in the engine's context, outside the component, so FirstFrame() in a newly
 * loaded scene can read it and restore the wallet's buttons.
 */
#include "economy/DemoModeEnabler.h"

#include "economy/ISkinCatalogue.h"
#include "economy/Services.h"
#include "economy/TextAlert.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "services/AdsInit.h"
#include "values/WalletUI.h"

namespace {
// Kept with the persistent scene: the run's demo mode, whatever scene is loaded.
struct DemoMode {
    bool On = false;
};

DemoMode& RunDemoMode() {
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<DemoMode>(engine.PersistentScene());
}
}  // namespace

bool DemoModeEnabler::IsOn() {
    return RunDemoMode().On;
}

void DemoModeEnabler::Enabled() {
    Break();
    if (_ppButton) Subscribe(_ppButton->OnClick, this, &DemoModeEnabler::PPClick);
    if (_outButton) Subscribe(_outButton->OnClick, this, &DemoModeEnabler::OutClick);
}

void DemoModeEnabler::FirstFrame() {
    if (!IsOn()) return;
    if (WalletUI* wallet = WalletUI::Instance()) wallet->EnableCoinPluses();
}

void DemoModeEnabler::PPClick() {
    // A first-control tap after the second's run had begun breaks the pattern and begins anew.
    if (_outCounter > 0) Break();
    // More than PPRun taps also count: seven here, then five on the second control, still finish
    // the pattern.
    ++_ppCounter;
    _outCounter2 = 0;
}

void DemoModeEnabler::OutClick() {
    ++_outCounter2;
    // With the first run complete, the next taps raise _outCounter from 1 to 5 and the fifth
    // activates. Break() also clears _outCounter2, so the skin then needs ten fresh taps.
    if (_ppCounter >= PPRun) {
        if (++_outCounter >= OutRun) {
            Break();
            Activate();
            return;
        }
    } else if (_ppCounter > 0) {
        // The first control's run was cut short.
        _ppCounter = 0;
        _outCounter = 0;
    }
    // The tap that cut a short first run still counts here: three on the first control, then ten
    // on the second, reach SkinRun.
    if (_outCounter2 >= SkinRun) {
        _outCounter2 = 0;
        ActivateR();
    }
}

void DemoModeEnabler::Break() {
    _ppCounter = 0;
    _outCounter = 0;
    _outCounter2 = 0;
}

void DemoModeEnabler::Activate() {
    RunDemoMode().On = true;
    platform::Log::Info("Demo mode is on");
    TextAlert::ShowAlert(economy::Localized(AlertKey));
    AdsInit::DemoDisableAds();
    if (WalletUI* wallet = WalletUI::Instance()) wallet->EnableCoinPluses();
}

void DemoModeEnabler::ActivateR() {
    if (_rSkin.empty()) return;
    ISkinCatalogue* catalogue = platform::Published<ISkinCatalogue>();
    if (!catalogue || !catalogue->ApplySkinById(_rSkin)) {
        platform::Log::Warning("DemoModeEnabler: skin \"{}\" cannot be put on here", _rSkin);
        return;
    }
    ++_skinsApplied;
}

void DemoModeEnabler::Describe(platform::Description& d) const {
    d.Set("ppCounter", _ppCounter);
    d.Set("outCounter", _outCounter);
    d.Set("outCounter2", _outCounter2);
    d.Set("demoMode", IsOn());
    d.Set("skin", _rSkin);
    d.Set("skinsApplied", _skinsApplied);
}
