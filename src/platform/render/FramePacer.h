#pragma once
// Keeps a windowed game from drawing faster than the display can show: after each presented
// frame it sleeps until that frame's slot at the target rate is over. Where vsync really blocks,
// the swap has already used up the slot and the pacer sleeps nothing; where it does not (software
// GL, virtual displays, drivers that ignore the swap interval) the sleep holds the rate. The
// thread sleeps, it never spins. A rate of 0 or less leaves frames unpaced (headless runs).

#include <chrono>

namespace platform {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int DefaultRate = 60;
    // Settings key of the frame-rate cap in frames per second; absent or 0 means the display's rate.
    static constexpr const char* RateSettingKey = "render.frameRateCap";

    explicit FramePacer(double framesPerSecond = DefaultRate);

    void SetRate(double framesPerSecond);
    double Rate() const { return _rate; }
    bool Paced() const { return _rate > 0; }

    // Call once per frame after presenting. Returns how long it slept.
    Clock::duration Wait();
    // Forgets the schedule (after a pause such as a minimised window) so no catch-up burst follows.
    void Reset() { _started = false; }

    // The rate a windowed run caps at: the setting when it holds a positive value, else the
    // display's refresh rate when known, else 60.
    static double ChooseRate(int settingValue, int displayRefreshRate);

private:
    double _rate = DefaultRate;
    Clock::duration _period{};
    Clock::time_point _next{};
    bool _started = false;
};

}  // namespace platform
