/*
 * Chooses one random landing offset on the first frame and chains two moves, the descent being
 * started by the end of the rise.
 */
#include "presentation/TweenRandomPosition.h"

#include "platform/core/Random.h"
#include "platform/core/SceneNode.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void TweenRandomPosition::FirstFrame() {
    _startPos = Node().LocalPosition();
    _targetOffset = Vec3(Random::Range(-_range, _range), 0, Random::Range(-_range, _range));
    // The top lies 60% of the way across: offset (1, 0, -0.5) with height 1 peaks at start + (0.6,
    // 1, -0.3).
    const Vec3 peak = _startPos + 0.6f * _targetOffset + Vec3(0, _height, 0);
    Tweens::MoveLocal(Node(), peak, _upDuration).SetEase(Ease::OutCirc).OnComplete([this] {
        Tweens::MoveLocal(Node(), _startPos + _targetOffset, _downDuration).SetEase(Ease::InOutQuad);
    });
}

void TweenRandomPosition::Describe(Description& d) const {
    d.Set("startPos", _startPos);
    d.Set("targetOffset", _targetOffset);
}
