#pragma once
// An outline drawn around its element's graphic; switched on and off by the component's
// enabled flag.

#include "platform/engine/object.hpp"

namespace zb {

class Outline : public Component {
    ZB_COMPONENT(Outline)
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // reference pixels, +y up

    static void reflect(TypeBuilder<Outline>& t);
};

}  // namespace zb
