/*
 * Shrinks the node, then tweens it back; authored x scale 2 with start fraction 0.1 grows from 0.2
 * to 2.
 */
#include "presentation/TweenScale.h"

#include "platform/core/SceneNode.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void TweenScale::Created() {
    _mainScale = Node().LocalScale().x;
    Node().SetLocalScale(Vec3(_mainScale * _startScale));
    Tweens::ScaleTo(Node(), _mainScale, _duration).SetEase(_ease);
}
