#pragma once
// Makes its node hop once to a random spot nearby on the ground plane: up in an arc, then down.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct TweenRandomPositionDef {
    float UpDuration = 0.5f;    // seconds from the start to the top of the hop
    float DownDuration = 0.5f;  // seconds from the top to the landing spot
    float Range = 1;            // largest sideways offset on x and z
    float Height = 1;           // height of the hop above the start
};

class TweenRandomPosition : public platform::Component {
public:
    explicit TweenRandomPosition(TweenRandomPositionDef def = {})
        : _upDuration(def.UpDuration),
          _downDuration(def.DownDuration),
          _range(def.Range),
          _height(def.Height) {}

    // Where the hop began (local position before the first frame) and where it lands from there.
    platform::Vec3 StartPos() const { return _startPos; }
    platform::Vec3 TargetOffset() const { return _targetOffset; }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    float _upDuration = 0.5f;
    float _downDuration = 0.5f;
    float _range = 1;
    float _height = 1;

    platform::Vec3 _startPos{0, 0, 0};
    platform::Vec3 _targetOffset{0, 0, 0};
};
