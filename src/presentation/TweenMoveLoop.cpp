#include "presentation/TweenMoveLoop.h"

#include "platform/core/SceneNode.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void TweenMoveLoop::Enabled() {
    _loopStart = Node().LocalPosition();
    _tween = Tweens::MoveLocal(Node(), _loopStart + _offset, _duration)
                 .SetEase(_ease)
                 .SetLoops(-1, LoopType::Yoyo);
}

void TweenMoveLoop::Disabled() {
    // Back to where the swing began, so every enable swings about the same spot instead of
    // drifting by wherever the last swing was cut off.
    if (!_tween.IsActive()) return;
    _tween.Kill();
    Node().SetLocalPosition(_loopStart);
}
