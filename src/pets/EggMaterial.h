#pragma once
// The material of an egg model: its colour slots ("_MultColor", "_AddColor") on every mesh of
// the model at once, so a stand, its painter and the unlock animation tint the egg as one.

#include "platform/core/Math.h"

namespace platform {
class SceneObject;
}

class EggMaterial {
public:
    explicit EggMaterial(platform::SceneObject* model = nullptr) : _model(model) {}

    void SetColor(const char* name, platform::Color color) const;
    // The first mesh's colour; white for a model without one.
    platform::Color GetColor(const char* name) const;
    platform::SceneObject* Model() const { return _model; }

private:
    platform::SceneObject* _model;
};
