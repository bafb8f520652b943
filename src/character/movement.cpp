/*
 * Polls the keyboard every frame and moves the component's own node along X and Z, scaling by the
 * frame time so that the speed does not depend on the frame rate.
 */
#include "character/movement.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"
#include "platform/input/InputSystem.h"

namespace {
float Axis(const char* negativeKey, const char* negativeAlt, const char* positiveKey,
           const char* positiveAlt) {
    auto* input = platform::input::InputSystem::Current();
    if (!input) return 0;
    const auto& keyboard = input->Keyboard();
    const bool negative = keyboard.IsKeyPressed(negativeKey) || keyboard.IsKeyPressed(negativeAlt);
    const bool positive = keyboard.IsKeyPressed(positiveKey) || keyboard.IsKeyPressed(positiveAlt);
    // Opposite keys held together cancel to 0, and an arrow held with its letter still counts
    // once.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}
}  // namespace

float movement::Horizontal() {
    return Axis("leftArrow", "a", "rightArrow", "d");
}

float movement::Vertical() {
    return Axis("downArrow", "s", "upArrow", "w");
}

void movement::Frame() {
    const platform::Vec3 axes{Horizontal(), 0, Vertical()};
    Node().Translate(axes * _speed * platform::Time::DeltaTime());
}
