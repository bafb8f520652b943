#pragma once
// A curve of (time, value) keys joined by straight lines, held flat before the first key and
// after the last: how the alerts unfold and fold.

#include <vector>

#include "platform/core/Math.h"

struct ScaleCurve {
    std::vector<platform::Vec2> Keys;  // in rising time

    float Evaluate(float t) const {
        if (Keys.empty()) return 1;
        if (t <= Keys.front().x) return Keys.front().y;
        for (std::size_t i = 1; i < Keys.size(); ++i)
            if (t <= Keys[i].x) {
                const platform::Vec2 a = Keys[i - 1], b = Keys[i];
                return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
            }
        return Keys.back().y;
    }

    // Pops open past full size, settles, and folds away at the end of three seconds at three
    // curve units a second.
    static ScaleCurve AlertDefault() { return {{{0, 0}, {0.6f, 1.15f}, {1.0f, 1}, {8.4f, 1}, {9, 0}}}; }
};
