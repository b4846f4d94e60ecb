#pragma once
// The root of an interface: the object carrying it spans the whole screen (see layout.hpp), and
// everything below it is laid out, drawn and hit-tested by the UiSystem. A Canvas below another
// Canvas is laid out as an ordinary element of the outer one; disabling a root Canvas hides its
// whole interface.

#include "platform/engine/object.hpp"

namespace zb {

class Canvas : public Component {
    ZB_COMPONENT(Canvas)
public:
    // Root canvases draw in ascending sortOrder, ties in scene order; later draws on top.
    int sortOrder = 0;

    static void reflect(TypeBuilder<Canvas>& t);
};

}  // namespace zb
