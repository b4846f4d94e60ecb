#pragma once
// A picture or a flat colour filling its element. The renderer draws procedural sprites by
// name; an empty sprite is a plain rectangle.

#include <string>

#include "platform/engine/object.hpp"

namespace zb {

class Image : public Component {
    ZB_COMPONENT(Image)
public:
    Color color;  // tint; white shows the sprite as drawn
    std::string sprite;
    bool raycastTarget = true;  // takes touches, and so covers what lies beneath
    float fillAmount = 1;       // share drawn, left to right; read through fill()

    float fill() const { return fillAmount > 0 ? (fillAmount < 1 ? fillAmount : 1) : 0; }

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace zb
