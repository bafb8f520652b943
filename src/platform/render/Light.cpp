#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

Light* Light::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    for (Light* l : Engine::Current().FindComponents<Light>())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void Light::SetAmbient(Color sky, Color ground) {
    _ambientSky = sky;
    _ambientGround = ground;
}

void Light::Apply(RenderEnvironment& environment) const {
    environment.light.direction = Node().Forward();
    environment.light.color = _color;
    environment.light.intensity = _intensity;
    environment.ambientSky = _ambientSky;
    environment.ambientGround = _ambientGround;
}

void Light::Describe(Description& d) const {
    d.Set("color", _color);
    d.Set("intensity", _intensity);
    d.Set("direction", Node().Forward());
}

}  // namespace platform
