/*
 * Exposes the canvas's draw order to reflection as a plain field.
 */
#include "platform/ui/canvas.hpp"

namespace zb {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder);
}

}  // namespace zb
