#pragma once
// Shows a published countdown as minutes and seconds ("mm:ss") while enabled; nothing at 0 or
// below. Hours are not shown: 1 h 2 min 3 s reads 02:03.

#include <chrono>
#include <string>

#include "platform/core/Component.h"
#include "values/IPublicTimer.h"

namespace platform {
class Label;
class SceneObject;
}  // namespace platform

struct PublicTimerDrawerDef {
    platform::Label* TextField = nullptr;
    platform::SceneObject* Timer = nullptr;  // carries a component implementing IPublicTimer
};

class PublicTimerDrawer : public platform::Component {
public:
    explicit PublicTimerDrawer(PublicTimerDrawerDef def = {})
        : _textField(def.TextField), _timer(def.Timer) {}

    static std::string TimerText(std::chrono::seconds time);

    IPublicTimer* Timer() const;
    void SetText(std::chrono::seconds time);

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Label* _textField = nullptr;
    platform::SceneObject* _timer = nullptr;
};
