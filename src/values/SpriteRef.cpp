/*
 * Overwrites the image's sheet, index and tint and leaves its other members alone.
 */
#include "values/SpriteRef.h"

#include "platform/ui/Image.h"

void SpriteRef::ApplyTo(platform::Image& image) const {
    image.SpriteSheet = Sheet;
    image.Sprite = Index;
    image.Color = Tint;
}
