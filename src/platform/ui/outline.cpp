/*
 * Registers the outline's colour and distance as reflected fields; no drawing happens here.
 */
#include "platform/ui/outline.hpp"
#include "platform/engine/reflection.hpp"

namespace zb {

void Outline::reflect(TypeBuilder<Outline>& t) {
    t.field("effectColor", &Outline::effectColor);
    t.field("effectDistance", &Outline::effectDistance);
}

}  // namespace zb
