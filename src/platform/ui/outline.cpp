/*
 * Exposes the outline's colour and offset to reflection as plain fields.
 */
#include "platform/ui/outline.hpp"

namespace zb {

void Outline::reflect(TypeBuilder<Outline>& t) {
    t.field("effectColor", &Outline::effectColor);
    t.field("effectDistance", &Outline::effectDistance);
}

}  // namespace zb
