/*
 * Lists the image fields reflection can reach; fillAmount is exposed raw, and fill() clamps it on
 * reading.
 */
#include "platform/ui/image.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("raycastTarget", &Image::raycastTarget);
    t.field("fillAmount", &Image::fillAmount);
}

}  // namespace zb
