/*
 * Makes a canvas's sortOrder available to reflection by name.
 */
#include "platform/ui/canvas.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder);
}

}  // namespace zb
