/*
 * Fades a circle between an invisible colour and opaque white, steered by _isClosed.
 * UpdateShowtime opens it and restarts the clock, Frame closes it when the clock runs out, and the
 * object switches itself off once it is nearly transparent.
 */
#include "mining/DigableCircle.h"

#include "mining/LocationDependencies.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

void DigableCircle::Created() {
    _spriteRenderer = GetComponent<platform::MeshRenderer>();
    // Has to happen before Enabled, which paints the circle in this colour so that it starts
    // invisible.
    _alphaColor.A = 0;
}

void DigableCircle::Enabled() {
    _showTime = 0;
    _isClosed = true;
    SetColor(_alphaColor);
}

void DigableCircle::Init(Digable& digable) {
    _connected = &digable;
    if (LocationDependencies* dependencies = LocationDependencies::Get())
        if (platform::SceneNode* container = dependencies->DigableCircles())
            Node().SetParent(container, true);
}

void DigableCircle::UpdateShowtime() {
    _isClosed = false;
    _showTime = 0;
}

platform::Color DigableCircle::CurrentColor() const {
    return _color;
}

void DigableCircle::SetColor(const platform::Color& c) {
    _color = c;
    if (_spriteRenderer) _spriteRenderer->GetMaterial().BaseColor = c;
}

void DigableCircle::Frame() {
    const float dt = platform::Time::DeltaTime();
    const platform::Color target = _isClosed ? _alphaColor : platform::Color{1, 1, 1, 1};
    // Each frame covers a share of the remaining way: at 0.02 s that is 0.2, so alpha goes 0, 0.2,
    // 0.36. It only approaches 0 when closing, hence the 0.05 cutoff below.
    SetColor(platform::Color::Lerp(_color, target, platform::Math::Clamp01(dt * 10)));
    if (_isClosed && _color.A <= 0.05f) {
        Object().SetActive(false);
        return;
    }
    _showTime += dt;
    if (_showTime >= ShowDuration) _isClosed = true;
}

void DigableCircle::Describe(platform::Description& d) const {
    d.Set("closed", _isClosed);
    d.Set("showTime", _showTime);
    d.Set("alpha", _color.A);
}
