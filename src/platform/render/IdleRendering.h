#pragma once
// Decides which frames of a windowed game are drawn. While someone plays, every frame is; once
// nobody has touched anything for a while, or the window has lost focus, the game keeps running
// at full rate but draws only a few frames a second. A software rasteriser spends tens of
// milliseconds of every core on a frame, so an idle game drawn at 60 would keep the machine busy
// for a picture that barely changes. The first input draws the very next frame.
//
// Times are seconds on any steady clock the caller chooses.

namespace platform {

class IdleRendering {
public:
    // Settings keys: frames per second drawn while idle (absent: the default; 0 or less keeps
    // drawing every frame), and the seconds without input after which the game counts as idle.
    static constexpr const char* RateSettingKey = "render.idleFrameRate";
    static constexpr const char* AfterSettingKey = "render.idleAfterSeconds";
    static constexpr int DefaultRate = 8;
    static constexpr double DefaultAfter = 5;

    IdleRendering(double idleRate = DefaultRate, double idleAfter = DefaultAfter);
    // From the settings store, with the defaults for absent or unusable values.
    static IdleRendering FromSettings();

    // The player did something (an input or window event, a held control) at `now`.
    void NoteActivity(double now);
    void SetFocused(bool focused) { _focused = focused; }

    // Whether the frame at `now` is drawn; a drawn frame starts the next idle interval.
    bool ShouldDraw(double now);
    bool Idle(double now) const;
    double IdleRate() const { return _rate; }
    double IdleAfter() const { return _after; }

private:
    // Part of a 60 Hz frame: a frame landing that much early on jitter still counts as due, so 8
    // a second does not slip to 7.
    static constexpr double FrameSlack = 0.008;

    double _rate;
    double _after;
    double _lastActivity = 0;
    double _lastDrawn = 0;
    double _due = 0;  // when the next idle frame is due
    bool _started = false;
    bool _focused = true;
};

}  // namespace platform
