#pragma once
// The selection circle on the ground under a diggable: it fades in when a hit lands or a pet is
// sent, stays while hits keep coming, and fades out and hides 3 s after the last one. It lives
// under the scene's shared circle container.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
}
class Digable;

struct DigableCircleDef {
    platform::Color AlphaColor{1, 1, 1, 1};  // the circle's colour when fully shown
};

class DigableCircle : public platform::Component {
public:
    static constexpr float ShowDuration = 3;  // seconds

    explicit DigableCircle(DigableCircleDef def = {}) : _alphaColor(def.AlphaColor) {}

    void Init(Digable& digable);
    void UpdateShowtime();
    bool IsClosed() const { return _isClosed; }
    float ShowTime() const { return _showTime; }
    platform::Color CurrentColor() const;

    void Created() override;
    void Enabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void SetColor(const platform::Color& c);

    // Its alpha is set to 0 at creation.
    platform::Color _alphaColor;

    platform::MeshRenderer* _spriteRenderer = nullptr;
    Digable* _connected = nullptr;
    float _showTime = 0;
    bool _isClosed = true;
    platform::Color _color{1, 1, 1, 0};
};
