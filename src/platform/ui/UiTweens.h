#pragma once
// Tweens of UI values: colour and opacity of graphics, fill of images, alpha of canvas groups.
// Each targets its component (Tweens::Kill(&image) stops them) and dies with its object.
// They live here rather than in tween/ because the UI library already builds on the tweens.

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace platform {

class AbstractGraphic;
class CanvasGroup;
class Image;

namespace Tweens {

// Alpha of the graphic's colour; the other channels stay free for other tweens.
Tween Fade(AbstractGraphic& graphic, float alpha, float duration);
Tween ColorTo(AbstractGraphic& graphic, Color color, float duration);
Tween FillTo(Image& image, float fillAmount, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);

}  // namespace Tweens
}  // namespace platform
