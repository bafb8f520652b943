/*
 * Lights join a shared registry when enabled and leave it when disabled; Main returns the first
 * one usable with the current engine, or null, and Apply copies a light's values into the render
 * environment.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/detail/LiveRegistry.h"

namespace platform {

namespace {
constinit LiveRegistry<Light> g_lights;
}  // namespace

Light* Light::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    const Engine& engine = Engine::Current();
    for (Light* l : g_lights.Items())
        if (LiveRegistry<Light>::Usable(*l, engine)) return l;
    return nullptr;
}

void Light::Enabled() {
    g_lights.Add(*this);
}

void Light::Disabled() {
    g_lights.Remove(*this);
}

void Light::SetAmbient(Color sky, Color ground) {
    _ambientSky = sky;
    _ambientGround = ground;
}

// The direction is read from the node on each call, so turning the node re-aims the light without
// any setter.
void Light::Apply(RenderEnvironment& environment) const {
    environment.Light.Direction = Node().Forward();
    environment.Light.Color = _color;
    environment.Light.Intensity = _intensity;
    environment.AmbientSky = _ambientSky;
    environment.AmbientGround = _ambientGround;
}

void Light::Describe(Description& d) const {
    d.Set("color", _color);
    d.Set("intensity", _intensity);
    d.Set("direction", Node().Forward());
}

}  // namespace platform
