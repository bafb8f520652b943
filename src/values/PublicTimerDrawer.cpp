/*
 * Draws the timer's current time on enabling, then redraws from each update event through the same
 * SetText. The timer is looked up through its scene object, and without one the label keeps its
 * text.
 */
#include "values/PublicTimerDrawer.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"

std::string PublicTimerDrawer::TimerText(std::chrono::seconds time) {
    const long long total = time.count();
    if (total <= 0) return {};
    // The minutes wrap at 60 and each part gets two digits: 754 s is 12 min 34 s, so "12:34", and
    // 7 s is "00:07".
    const long long minutes = total / 60 % 60, seconds = total % 60;
    std::string out;
    out += static_cast<char>('0' + minutes / 10);
    out += static_cast<char>('0' + minutes % 10);
    out += ':';
    out += static_cast<char>('0' + seconds / 10);
    out += static_cast<char>('0' + seconds % 10);
    return out;
}

IPublicTimer* PublicTimerDrawer::Timer() const {
    if (!_timer || _timer->IsDestroyed()) return nullptr;
    return _timer->GetComponent<IPublicTimer>();
}

void PublicTimerDrawer::SetText(std::chrono::seconds time) {
    if (_textField) _textField->SetText(TimerText(time));
}

void PublicTimerDrawer::Enabled() {
    IPublicTimer* timer = Timer();
    if (!timer) return;
    // Drawn by hand first, so the label need not wait for the next update event.
    SetText(timer->Timer());
    Subscribe(timer->OnTimerUpdated(), this, &PublicTimerDrawer::SetText);
}

void PublicTimerDrawer::Describe(platform::Description& d) const {
    d.Set("text", _textField ? _textField->Text() : std::string());
}
