#pragma once
// The scene's sun: a directional light shining along its node's forward, plus the ambient
// colours of the sky and the ground.

#include "platform/core/Component.h"
#include "platform/render/Renderer3D.h"

#include <cstdint>

namespace platform {

template <class>
class LiveRegistry;

class Light : public Component {
public:
    Light() = default;

    // The first active-and-enabled light in the current engine, or null.
    static Light* Main();

    Color LightColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i < 0 ? 0 : i; }
    Color AmbientSky() const { return _ambientSky; }
    Color AmbientGround() const { return _ambientGround; }
    void SetAmbient(Color sky, Color ground);

    // The light and ambient as the renderer takes them; direction from the node's forward.
    void Apply(RenderEnvironment& environment) const;

    void Describe(Description& d) const override;
    void Enabled() override;
    void Disabled() override;

private:
    Color _color{1.0f, 0.96f, 0.9f, 1};
    float _intensity = 1;
    Color _ambientSky{0.55f, 0.62f, 0.75f, 1};
    Color _ambientGround{0.32f, 0.28f, 0.25f, 1};
    template <class>
    friend class LiveRegistry;
    std::int32_t _liveSlot = -1;  // place in the live registry
};

}  // namespace platform
