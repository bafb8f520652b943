#pragma once
// Screen-space rectangles and the per-axis scale-and-offset mapping that UI layout produces.
// Screen coordinates are pixels with the origin at the bottom left, as the window reports them.

#include "platform/core/Math.h"

namespace platform {

struct UiRect {
    float X = 0, Y = 0;  // bottom-left corner
    float Width = 0, Height = 0;

    float XMax() const { return X + Width; }
    float YMax() const { return Y + Height; }
    Vec2 Min() const { return {X, Y}; }
    Vec2 Size() const { return {Width, Height}; }
    Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Half-open, so a point on the edge shared by two neighbouring buttons hits only one of them.
    bool Contains(Vec2 p) const { return p.x >= X && p.x < X + Width && p.y >= Y && p.y < Y + Height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Maps an element's local units to screen pixels: screen = offset + scale * local. Rotation is
// not part of UI layout, so two scales and an offset are all there is.
struct UiTransform {
    Vec2 Offset{0, 0};
    Vec2 Scale{1, 1};

    Vec2 Apply(Vec2 local) const { return Offset + Scale * local; }
    Vec2 Inverse(Vec2 screen) const {
        return {Scale.x != 0 ? (screen.x - Offset.x) / Scale.x : 0,
                Scale.y != 0 ? (screen.y - Offset.y) / Scale.y : 0};
    }
    // Mirrored scales still give a rect with positive size.
    UiRect Apply(const UiRect& local) const {
        Vec2 a = Apply(local.Min());
        Vec2 b = Apply(local.Min() + local.Size());
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
};

}  // namespace platform
