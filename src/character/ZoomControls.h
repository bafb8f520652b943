#pragma once
// The pinch-zoom gesture's announcements. The character locks its movement input between the
// two, so a two-finger pinch does not also steer it. The gesture itself lives here too.

#include "platform/core/Event.h"

class ZoomControls {
public:
    static inline platform::Event<> OnZoomStart;
    static inline platform::Event<> OnZoomEnd;
};
