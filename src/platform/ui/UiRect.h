#pragma once
// Screen-space rectangles and the per-axis scale-and-offset mapping that UI layout produces.
// Screen coordinates are pixels with the origin at the bottom left, as the window reports them.

#include "platform/core/Math.h"

namespace platform {

struct UiRect {
    float x = 0, y = 0;  // bottom-left corner
    float width = 0, height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so a point on the edge shared by two neighbouring buttons hits only one of them.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Maps an element's local units to screen pixels: screen = offset + scale * local. Rotation is
// not part of UI layout, so two scales and an offset are all there is.
struct UiTransform {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};

    Vec2 Apply(Vec2 local) const { return offset + scale * local; }
    Vec2 Inverse(Vec2 screen) const {
        return {scale.x != 0 ? (screen.x - offset.x) / scale.x : 0,
                scale.y != 0 ? (screen.y - offset.y) / scale.y : 0};
    }
    // Mirrored scales still give a rect with positive size.
    UiRect Apply(const UiRect& local) const {
        Vec2 a = Apply(local.Min());
        Vec2 b = Apply(local.Min() + local.Size());
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
};

}  // namespace platform
