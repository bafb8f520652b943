#pragma once
// The timer gift's badge on the game screen (a pet to collect every few minutes, across launches)
// and the demo mode's hidden tap targets on the wallet.

namespace platform {
class Scene;
}  // namespace platform
class DemoModeEnabler;
class TimerReward;

namespace content {

struct HudParts;

struct TimerGiftParts {
    TimerReward* gift = nullptr;
    DemoModeEnabler* demo = nullptr;
};

TimerGiftParts BuildTimerGift(platform::Scene& scene, const HudParts& hud);

}  // namespace content
